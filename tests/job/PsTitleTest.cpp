/*
 * Checks how a print job's title is turned into a file name. DecodeUsAscii turns raw bytes into
 * UTF-16, and ExtractPsTitle finds the %%Title comment and makes it a valid file name.
 * MakeValidFileName supplies the dated "Document" fallback, and ReadPsTitle applies the same chain
 * to only the first bytes of a spool file. Each case is compared either with an exact title or
 * with the fallback's shape.
 */
#include "job/PsTitle.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;
using platform::ToUtf8;

// Matches "Document" followed by a time whose parts are joined by underscores, e.g.
// "Document09_05_07", so the check does not depend on the clock's current value.
bool IsFallback(const std::u16string& title) {
  return std::regex_match(ToUtf8(title), std::regex("Document[^:]*\\d\\d_\\d\\d.*"));
}

TEST(ExtractPsTitle, TakesTheTitleCommentAsTheJobWritesIt) {
  struct Case {
    std::string text;
    std::u16string title;  // empty: the dated fallback
  } cases[] = {
      {"%!PS-Adobe-3.0\r\n%%Title: Quarterly Report: 2024/Q1\r\n%%Creator: x\r\n",
       u"QuarterlyReport_2024_Q1"},
      {"%!PS\r\n%%Title: (Report)\r\n%%Creator: x\r\n", u"(Report)"},
      // the title ends with its line, whatever the line end
      {"%!PS\r\n%%Title: Annual\r\nReport\r\n%%Creator: x\r\n", u"Annual"},
      {"%!PS\n%%Title: Annual\nReport\n%%Creator: x\n", u"Annual"},
      {"%!PS\r%%Title: Annual\rReport\r%%Creator: x\r", u"Annual"},
      // what CUPS's PostScript from a PDF carries: the next line is a comment with one "%"
      {"%!PS-Adobe-3.0\n%%Title: (job.pdf)\n%RBINumCopies: 1\n%%Creator: x\n", u"(job.pdf)"},
      // a title on the line after an empty one is still found
      {"%!PS\r\n%%Title:\r\n Report \r\n%%Creator: x\r\n", u"Report"},
      // no title comment: the text from the 8th character to the next "%%"
      {"%!PS-Adobe-3.0\r\n%%Creator: x\r\n", u"obe-3.0"},
      // the comment is the last "%%": fallback
      {"%!PS-Adobe-3.0\r\n%%Title: Lost\r\nshowpage\r\n", u""},
      {"%!PS\r\n%%Title:\r\n%%Creator: x\r\n", u""},
      {"", u""},
      {"%!PS", u""},
      {"%%Title: a b\tc\r\r\n\nb\r\n%%", u"ab\tc"},
      {"%%Title: Report.docx\r\n%%", u"Report.docx"},
      {"%%Title: a\"b*c/d:e<f>g?h\\i|j\r\n%%", u"a_b_c_d_e_f_g_h_i_j"},
      // a NUL must never reach a file name
      {std::string("%%Title: a\0b\r\n%%", 16), u"a_b"},
  };
  for (const auto& c : cases) {
    // Every case goes through DecodeUsAscii first, as ReadPsTitle's bytes would, so the NUL and
    // line-end cases exercise the whole path.
    const std::u16string got = ExtractPsTitle(DecodeUsAscii(c.text));
    if (c.title.empty()) {
      EXPECT_TRUE(IsFallback(got)) << ToUtf8(got) << " from " << c.text;
    } else {
      EXPECT_EQ(got, c.title) << c.text;
    }
  }
}

// The cut comes after replacing: 300 slashes become 300 underscores, and only then are 200 kept.
TEST(ExtractPsTitle, CutsTo200CharactersAfterReplacing) {
  const std::string longTitle(300, 'x');
  EXPECT_EQ(ExtractPsTitle(DecodeUsAscii("%%Title: " + longTitle + "\r\n%%")),
            std::u16string(200, u'x'));
  const std::string slashes(300, '/');
  EXPECT_EQ(ExtractPsTitle(DecodeUsAscii("%%Title: " + slashes + "\r\n%%")),
            std::u16string(200, u'_'));
}

TEST(MakeValidFileName, FallbackUsesTheLongTimeText) {
  EXPECT_EQ(MakeValidFileName(u"", u"09:05:07"), u"Document09_05_07");
  // The time text is used as given with its colons replaced and its blank kept, so "9:05:07 AM"
  // gives "9_05_07 AM". A title of only blanks and line ends counts as empty, while one with other
  // characters keeps its blanks as they are.
  EXPECT_EQ(MakeValidFileName(u" \r\n", u"9:05:07 AM"), u"Document9_05_07 AM");
  EXPECT_EQ(MakeValidFileName(u" keep blanks ", u"09:05:07"), u" keep blanks ");
  // Without a time argument the current time is used, so only the shape can be checked.
  EXPECT_TRUE(IsFallback(MakeValidFileName(u"")));
}

TEST(DecodeUsAscii, HighBytesBecomeOneFixedCharacter) {
  // Bytes up to 0x7F pass unchanged, while 0x80 and 0xFF both decode to "?", which the title code
  // then turns into "_".
  EXPECT_EQ(DecodeUsAscii("a\x7F\x80\xFF"), u"a\x7F??");
  EXPECT_EQ(ExtractPsTitle(DecodeUsAscii("%%Title: Caf\xE9\r\n%%")), u"Caf_");
}

TEST(ReadPsTitle, LooksAtTheFirstBytesOfTheSpoolFileOnly) {
  TTempDir dir;
  WriteFileBytes(dir / "job.ps", "%!PS-Adobe-3.0\r\n%%Title: Quarterly Report: 2024/Q1\r\n%%E\r\n");
  EXPECT_EQ(ReadPsTitle(FromUtf8(dir / "job.ps"), 1024), u"QuarterlyReport_2024_Q1");

  // 1100 blanks push the title past the 1024 bytes read, and the header line holds no "%%", so the
  // fallback is returned.
  WriteFileBytes(dir / "late.ps",
                 "%!PS-Adobe-3.0\r\n" + std::string(1100, ' ') + "%%Title: Too Late\r\n%%E\r\n");
  const std::u16string late = ReadPsTitle(FromUtf8(dir / "late.ps"), 1024);
  EXPECT_TRUE(IsFallback(late)) << "no \"%%\" within the bytes read: " << ToUtf8(late);

  WriteFileBytes(dir / "empty.ps", "");
  EXPECT_TRUE(IsFallback(ReadPsTitle(FromUtf8(dir / "empty.ps"), 1024)));

  // A missing file throws EFOpenError rather than giving the fallback.
  EXPECT_THROW(ReadPsTitle(FromUtf8(dir / "missing.ps"), 1024), platform::EFOpenError);
}

}  // namespace
