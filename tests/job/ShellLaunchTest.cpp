/*
 * Tests ChangeExtKeepPath's extension replacement, and checks that OpenDocument and OpenHomePage
 * each hand their target to an opener as a single argument. A fake xdg-open placed first on PATH
 * appends each call's argument count and arguments to a file. The test then polls that file for
 * the expected number of calls.
 */
#include "job/ShellLaunch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

TEST(ChangeExtKeepPath, ReplacesTheLastExtensionOfTheFileNameOnly) {
  struct Case {
    std::u16string in, out, separators;
  } cases[] = {
      {u"C:\\out\\report.txt", u"C:\\out\\report.pdf", u"\\:"},
      {u"C:\\out\\report", u"C:\\out\\report.pdf", u"\\:"},
      {u"C:\\out\\report.PDF", u"C:\\out\\report.pdf", u"\\:"},
      {u"C:\\my.dir\\report", u"C:\\my.dir\\report.pdf", u"\\:"},
      {u"C:\\out\\notes 1.2 final", u"C:\\out\\notes 1.pdf", u"\\:"},
      {u"C:\\out\\report.", u"C:\\out\\report.pdf", u"\\:"},
      {u"C:report.txt", u"C:report.pdf", u"\\:"},
      {u"report.txt", u"report.pdf", u"\\:"},
      {u"/out/report.txt", u"/out/report.pdf", u"/"},
      {u"/my.dir/report", u"/my.dir/report.pdf", u"/"},
      {u"/out/notes 1.2 final", u"/out/notes 1.pdf", u"/"},
      {u"report", u"report.pdf", u"/"},
  };
  for (const auto& c : cases) {
    // Only a dot after the last separator counts. "notes 1.2 final" loses ".2 final", while a dot
    // in a folder name is left alone.
    EXPECT_EQ(ChangeExtKeepPath(c.in, u".pdf", c.separators), c.out) << platform::ToUtf8(c.in);
  }
}

// An opener on the search path that notes how it was called.
class TFakeOpener {
 public:
  TFakeOpener() {
    // The script writes "$#" and then each argument, each followed by "|", plus a newline per
    // call. So "1|path|" means the path arrived as one argument.
    WriteFileBytes(dir / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> '" +
                                         (dir / "calls") + "'\necho >> '" + (dir / "calls") +
                                         "'\n");
    ::chmod((dir / "xdg-open").c_str(), 0755);
    saved = std::getenv("PATH");
    ::setenv("PATH", dir.Path().c_str(), 1);
  }
  // Restores the PATH that the constructor replaced with the fake's folder.
  ~TFakeOpener() { ::setenv("PATH", saved.c_str(), 1); }
  std::string Calls(int expected) {
    // Polls up to 200 times at 10 ms intervals, about two seconds, because the opener runs on its
    // own. Whatever was written is returned even if fewer calls arrived.
    for (int i = 0; i < 200 && Count() < expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFileBytes(dir / "calls");
  }
  int Count() {
    const std::string c = ReadFileBytes(dir / "calls");
    return static_cast<int>(std::count(c.begin(), c.end(), '\n'));
  }
  TTempDir dir;
  std::string saved;
};

TEST(ShellOpen, HandsThePathToTheOpenerAsOneArgument) {
  TFakeOpener opener;
  // One at a time: the openers run on their own and would write their notes in any order.
  OpenDocument(u"/tmp/a b $(touch pwned); c.pdf");
  EXPECT_EQ(opener.Calls(1), "1|/tmp/a b $(touch pwned); c.pdf|\n");
  OpenHomePage();
  EXPECT_EQ(opener.Calls(2),
            "1|/tmp/a b $(touch pwned); c.pdf|\n1|" + platform::ToUtf8(HomePageAddress) + "|\n");
  // No shell expanded the "$(...)" in the path.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
