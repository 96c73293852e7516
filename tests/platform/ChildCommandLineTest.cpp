// A command line started as it is reaches a real child as the arguments SplitCommandLine names:
// on Windows the child's runtime splits it, on POSIX the layer does, by the same rules.
#include <gtest/gtest.h>

#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

std::vector<std::u16string> ArgumentsSeenByChild(const std::u16string& arguments) {
  const std::u16string line =
      platform::QuoteArgument(platform::FromUtf8(BinPath("arg-echo"))) + u" " + arguments;
  auto out = platform::TPipe::Create();
  platform::TChildProcess::TStdio io{
      platform::kNoHandle, out.WriteEnd.Get(), platform::kNoHandle, {}};
  auto child = platform::TChildProcess::StartCommandLine(line, io);
  out.WriteEnd.Reset();
  std::string bytes;
  char buffer[4096];
  int64_t n;
  while ((n = platform::PipeRead(out.ReadEnd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
  EXPECT_EQ(child.Wait(), 0);
  std::vector<std::u16string> args;
  for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos;
       start = end + 1) {
    args.push_back(platform::FromUtf8(bytes.substr(start, end - start)));
  }
  return args;
}

TEST(ChildCommandLine, ChildGetsTheArgumentsTheSplitterNames) {
  const std::u16string cases[] = {
      // the converter's own shape: switches with quoted values, paths with blanks
      u"-q -dSAFER -sOUTPUTFILE=\"C:\\Out Dir\\Quarterly Report.pdf\" \"C:\\Temp\\~~1A2B.ps\"",
      u"-sOUTPUTFILE=\"a b.pdf\" plain\ttab",
      // backslashes count only before a quote
      u"C:\\dir\\ \"C:\\dir with blank\\\\\" a\\\\\\\"b \"x\\\"y\"",
      // quotes toggle anywhere in a token
      u"ab\"c d\"ef \"\" end",
      u"\"\u00e4 \u20ac \u4e2d\"",
  };
  for (const auto& arguments : cases) {
    std::vector<std::u16string> expected = platform::SplitCommandLine(u"prog " + arguments);
    expected.erase(expected.begin());
    EXPECT_EQ(ArgumentsSeenByChild(arguments), expected) << platform::ToUtf8(arguments);
  }
}

TEST(ChildCommandLine, ArgvIsQuotedSoTheChildGetsItBack) {
  const std::vector<std::string> argv = {
      BinPath("arg-echo"), "a b", "", "x\"y", "C:\\dir\\", "\\\\server\\share\\f.ps", "%TEMP%"};
  const TRunResult r = RunProgram(argv);
  ASSERT_EQ(r.ExitCode, 0);
  std::string expected;
  for (std::size_t i = 1; i < argv.size(); ++i) expected += argv[i] + '\n';
  EXPECT_EQ(r.Out, expected);
}

}  // namespace
