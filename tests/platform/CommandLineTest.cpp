#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::u16string>;

TEST(SplitCommandLine, FollowsTheWindowsRuntimeRules) {
  struct Case {
    std::u16string line;
    Args args;
  } cases[] = {
      {u"gs a b", {u"gs", u"a", u"b"}},
      {u"\"C:\\Program Files\\gs\\gs.exe\" -q", {u"C:\\Program Files\\gs\\gs.exe", u"-q"}},
      // program name: backslashes before a quote are plain, quotes toggle
      {u"\"C:\\dir\\\"x y", {u"C:\\dir\\x", u"y"}},
      {u"a\"b c\"d e", {u"ab cd", u"e"}},
      // quotes in the middle of a token
      {u"gs -sOUTPUTFILE=\"a b.pdf\" \"in.ps\"", {u"gs", u"-sOUTPUTFILE=a b.pdf", u"in.ps"}},
      // 2n backslashes + quote: n backslashes, quote toggles
      {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},
      // 2n+1 backslashes + quote: n backslashes and a literal quote
      {u"p a\\\"b", {u"p", u"a\"b"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
      // backslashes not before a quote are literal
      {u"p a\\\\b\\ c", {u"p", u"a\\\\b\\", u"c"}},
      // empty arguments
      {u"p \"\" x \"\"", {u"p", u"", u"x", u""}},
      // a doubled quote inside quotes is a literal quote
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},
      // tabs separate, runs of blanks collapse
      {u"p\ta  \t b ", {u"p", u"a", u"b"}},
      {u"", {u""}},
      {u"\"\" x", {u"", u"x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.args);
  }
}

TEST(QuoteArgument, SplitsBackToTheSameArgument) {
  for (const std::u16string arg : {u"plain", u"", u"a b", u"tail\\", u"q\"uote", u"x\\\"y",
                                   u"dir with blank\\\\", u"$(touch pwned) ;.pdf"}) {
    const Args args = platform::SplitCommandLine(u"prog " + platform::QuoteArgument(arg));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1], arg);
  }
}

}  // namespace
