// The spool reader, run in a real process with the job on its standard input.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "tests/support/Run.h"

namespace {

struct TSpooled {
  std::string Path;
  long long Bytes = -1;
  std::string Error;
};

TSpooled Spool(const std::string& tmpdir, const std::string& job, bool closeStdin = false) {
  ::setenv("TMPDIR", tmpdir.c_str(), 1);
  std::vector<std::string> argv{BinPath("spool-probe")};
  if (closeStdin) argv.push_back("close-stdin");
  const TRunResult r = RunProgram(argv, job);
  ::unsetenv("TMPDIR");
  TSpooled s;
  std::istringstream out(r.Out);
  if (r.Out.rfind("error ", 0) == 0) {
    s.Error = r.Out.substr(6);
    return s;
  }
  std::getline(out, s.Path);
  out >> s.Bytes;
  return s;
}

std::string EveryByteValue(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

TEST(Spool, SpoolFileIsByteIdenticalToTheJob) {
  for (const std::size_t size : {0u, 1u, 1024u, 5000u, 10u * 1024 * 1024}) {
    TTempDir dir;
    const std::string job = EveryByteValue(size);
    const TSpooled s = Spool(dir.Path(), job);
    ASSERT_TRUE(s.Error.empty()) << s.Error;
    EXPECT_EQ(s.Bytes, static_cast<long long>(size));
    EXPECT_TRUE(ReadFileBytes(s.Path) == job) << "size " << size;
    const std::string name = std::filesystem::path(s.Path).filename();
    EXPECT_EQ(std::filesystem::path(s.Path).parent_path(), dir.Path());
    EXPECT_EQ(name.substr(0, 2), "~~");
    EXPECT_EQ(name.substr(name.size() - 3), ".ps");
    // The reservation of the same number stays beside it.
    EXPECT_TRUE(std::filesystem::exists(s.Path.substr(0, s.Path.size() - 3) + ".tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(s.Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a print job is private";
  }
}

TEST(Spool, NoStandardInputGivesAnEmptySpoolFile) {
  TTempDir dir;
  const TSpooled s = Spool(dir.Path(), "", /*closeStdin=*/true);
  ASSERT_TRUE(s.Error.empty()) << s.Error;
  EXPECT_EQ(s.Bytes, 0);
  EXPECT_EQ(ReadFileBytes(s.Path), "");
}

TEST(Spool, ExistingSpoolNamesAreNeverOpened) {
  TTempDir dir;
  // Only two numbers are free. Counting up from wherever it starts, the name service nearly always
  // reaches BEEE first, whose ".ps" name is somebody else's link: it must draw again and settle on
  // BEEF, never opening or following the link.
  for (unsigned n = 1; n <= 0xFFFF; ++n) {
    if (n == 0xBEEE || n == 0xBEEF) continue;
    char name[32];
    std::snprintf(name, sizeof name, "/~~%X.tmp", n);
    WriteFileBytes(dir.Path() + name, "");
  }
  WriteFileBytes(dir / "victim", "theirs");
  std::filesystem::create_symlink(dir / "victim", dir / "~~BEEE.ps");
  const TSpooled s = Spool(dir.Path(), "%!PS-Adobe-3.0\nmine\n");
  ASSERT_TRUE(s.Error.empty()) << s.Error;
  EXPECT_EQ(s.Path, dir / "~~BEEF.ps");
  EXPECT_EQ(ReadFileBytes(s.Path), "%!PS-Adobe-3.0\nmine\n");
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "theirs");
}

TEST(Spool, UncreatableSpoolFileRaisesAnErrorNamingPathAndReason) {
  TTempDir dir;
  const std::string missing = dir.Path() + "/no such folder";
  const TSpooled s = Spool(missing, "%!PS\n");
  EXPECT_NE(s.Error.find("Cannot create file \"" + missing + "/~~"), std::string::npos) << s.Error;
  EXPECT_NE(s.Error.find("No such file or directory"), std::string::npos) << s.Error;

  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(dir.Path().c_str(), 0500);
    const TSpooled denied = Spool(dir.Path(), "%!PS\n");
    EXPECT_NE(denied.Error.find("Permission denied"), std::string::npos) << denied.Error;
    ::chmod(dir.Path().c_str(), 0700);
  }
}

}  // namespace
