/*
 * Checks TLineCutter, which turns raw byte reads into lines. Each read is cut at CR, LF or CRLF,
 * every finished line goes to the callback, and the unfinished tail stays in Pending until a later
 * read completes it.
 */
#include "job/LineCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TCut {
  std::vector<std::u16string> lines;
  std::u16string pending;
};

// One cutter takes every read in turn, so an unfinished line carries over. The null stop predicate
// lets each read be cut to its end.
TCut CutReads(const std::vector<std::string>& reads) {
  TLineCutter cutter;
  TCut out;
  for (const auto& r : reads) {
    cutter.Cut(r, nullptr, [&](const std::u16string& l) { out.lines.push_back(l); });
  }
  out.pending = cutter.Pending();
  return out;
}

// Each byte is decoded as Windows-1252 on its own, so "\xC3\xA9" gives two characters rather than
// one UTF-8 "é".
TEST(LineCutter, CutsAtEveryLineEnd) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<std::u16string> lines;
    std::u16string pending;
  } cases[] = {
      {{"a\r\nb"}, {u"a"}, u"b"},
      {{"a\nb\rc\r\n"}, {u"a", u"b", u"c"}, u""},
      {{"a\n\nb\n"}, {u"a", u"", u"b"}, u""},
      // CR LF split over two reads: two line ends
      {{"a\r", "\nb"}, {u"a", u""}, u"b"},
      // a line carried over reads
      {{"ab", "cd", "e\n"}, {u"abcde"}, u""},
      // NUL bytes vanish
      {{std::string("x\0y\n\0", 5)}, {u"xy"}, u""},
      // each byte decoded on its own through Windows-1252
      {{"\x80 \xE9\xC3\xA9\n"}, {u"\u20AC \u00E9\u00C3\u00A9"}, u""},
      {{"\n\r"}, {u"", u""}, u""},
  };
  for (const auto& c : cases) {
    const TCut got = CutReads(c.reads);
    EXPECT_EQ(got.lines, c.lines);
    EXPECT_EQ(got.pending, c.pending);
  }
}

// The predicate returns true from its third call on, and by then only "a" has been delivered.
TEST(LineCutter, StopsEarlyWhenAsked) {
  TLineCutter cutter;
  int asked = 0;
  std::vector<std::u16string> lines;
  cutter.Cut(
      "a\nb\nc\n", [&] { return ++asked > 2; }, [&](const auto& l) { lines.push_back(l); });
  EXPECT_EQ(lines, std::vector<std::u16string>{u"a"});
}

}  // namespace
