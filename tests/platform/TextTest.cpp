/*
 * Checks the single-byte ANSI decoding, the UTF-8 and UTF-16 conversions, including bytes that are
 * not valid UTF-8, and which characters count as blank.
 */
#include <gtest/gtest.h>

#include "platform/AnsiCodePage.h"
#include "platform/Utf.h"
#include "record/Blank.h"

namespace {

TEST(AnsiCodePage, DecodesEachByteOnItsOwnAsWindows1252) {
  struct Case {
    unsigned char byte;
    char16_t ch;
  } cases[] = {{'A', u'A'},    {0x00, 0x0000}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D},
               {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const auto& c : cases) EXPECT_EQ(platform::AnsiCharOf(c.byte), c.ch) << int(c.byte);
  // A two-byte UTF-8 letter stays two characters.
  EXPECT_EQ(platform::AnsiToString("\xC3\xA9"), u"\u00C3\u00A9");
}

TEST(Utf, RoundTripsTextAndBytesThatAreNoText) {
  const std::u16string text = u"a\u00E4\u20AC\U0001F600 /tmp/x y.pdf";
  EXPECT_EQ(platform::FromUtf8(platform::ToUtf8(text)), text);
  EXPECT_EQ(platform::ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone high surrogate
  // Names made of bytes that are no UTF-8 come back byte for byte.
  for (const std::string bytes :
       {"/tmp/lat\xEDn/", "\xC0\xAFz", "\xE2\x82", "\xFF\xFE", "\xED\xA0\x80"}) {
    const std::u16string carried = platform::FromUtf8(bytes);
    EXPECT_EQ(platform::ToUtf8(carried), bytes);
  }
  // A byte that fits no UTF-8 sequence becomes a lone low surrogate of 0xDC00 plus the byte, as
  // 0xED becomes 0xDCED. ToUtf8 turns that back into the byte.
  EXPECT_EQ(platform::FromUtf8("lat\xEDn"), u"lat\xDCEDn");
}

TEST(Blank, OnlyCodesUpTo32CountAsBlank) {
  EXPECT_TRUE(IsBlank(u""));
  EXPECT_TRUE(IsBlank(u" \t\r\n\x01 "));
  // U+00A0 is above 32, so a no-break space makes the text non-blank.
  EXPECT_FALSE(IsBlank(u" \u00A0 "));
  EXPECT_EQ(TrimBlank(u"\r\n a b \x1F"), u"a b");
}

}  // namespace
