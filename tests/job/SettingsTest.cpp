/*
 * Checks TSettings, which reads an INI-style file at a given path, exposes choices such as
 * SaveAsIdx and PdfOutOprIdx, and writes them back with Save. The cases pin down how values are
 * parsed and how the file is rewritten: CRLF line ends, sections in their original order, comments
 * dropped. They also cover which encoding and mark are kept, and how a failed save is reported
 * while the in-memory choice survives.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "job/TIniSettings.h"
#include "platform/OsError.h"
#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

// Builds UTF-16 little-endian bytes behind the FF FE mark, low byte first for each unit.
std::string Utf16LE(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text)
    bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

TEST(Settings, ReadsTheChoicesAsTheFileSpellsThem) {
  struct Case {
    std::string file;
    int32_t saveAs, pdfOpr;
  } cases[] = {
      {"", 0, 0},
      {"[settings]\r\nSaveAsIdx=1\r\n", 1, 0},
      {"[Settings]\nsaveasidx = 0x1\nPDFOUTOPRIDX=$1\n", 1, 1},
      {"[Settings]\nSaveAsIdx=one\nPdfOutOprIdx=\n", 0, 0},
      {"[Settings]\nSaveAsIdx=-1\nPdfOutOprIdx=5\n", -1, 5},
      {"SaveAsIdx=1\n[Other]\nSaveAsIdx=1\n", 0, 0},  // before any section, or elsewhere
      {"  [ Settings ]  \n ; SaveAsIdx=1\n  SaveAsIdx = 7  \n", 7, 0},
      {"[Settings]\nSaveAsIdx=99999999999\n", 0, 0},
      {"\xEF\xBB\xBF[Settings]\nSaveAsIdx=1\n", 1, 0},
      {Utf16LE(u"[Settings]\nPdfOutOprIdx=1"), 0, 1},
  };
  // Section and key names match regardless of case and surrounding blanks, and "0x1" and "$1" both
  // read as hex. Text, empty or out-of-range values such as 99999999999 read as 0. Keys before any
  // section, in another section or in a ";" comment line are ignored.
  for (const auto& c : cases) {
    TTempDir dir;
    WriteFileBytes(dir / "ZelPDFWriter.ini", c.file);
    TSettings s(FromUtf8(dir / "ZelPDFWriter.ini"));
    EXPECT_EQ(s.FileOutPutIdx(), c.saveAs) << c.file;
    EXPECT_EQ(s.PdfOutOpr(), c.pdfOpr) << c.file;
  }
}

TEST(Settings, SaveWritesSectionsInOrderWithoutComments) {
  TTempDir dir;
  const std::string path = dir / "ZelPDFWriter.ini";
  WriteFileBytes(path, "; comment\n[Other]\nA=1\n[Settings]\nPdfOutOprIdx=1\n");
  TSettings s(FromUtf8(path));
  s.SetFileOutPutIdx(1);
  s.SetOutPutName(u"x");
  s.Save();
  // Save drops the leading comment, keeps the sections in file order, appends new keys after the
  // existing ones, and ends each section with an empty line.
  EXPECT_EQ(
      ReadFileBytes(path),
      "[Other]\r\nA=1\r\n\r\n[Settings]\r\nPdfOutOprIdx=1\r\nSaveAsIdx=1\r\nOutPutFile=x\r\n\r\n");
}

TEST(Settings, EmptyStoreWritesAZeroByteFileAndOneChoiceOneKey) {
  TTempDir dir;
  const std::string path = dir / "ZelPDFWriter.ini";
  {
    TSettings s(FromUtf8(path));
    // Saving an empty store still creates the file, with zero bytes.
    s.Save();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFileBytes(path), "");
  }
  TSettings s(FromUtf8(path));
  s.SetPdfOutOpr(1);
  s.Save();
  EXPECT_EQ(ReadFileBytes(path), "[Settings]\r\nPdfOutOprIdx=1\r\n\r\n");
}

TEST(Settings, EncodingAndMarkSurviveASave) {
  struct Case {
    std::string mark, text;  // the text of "[Settings]" as the encoding spells it
  } cases[] = {
      {"\xEF\xBB\xBF", "[Settings]\r\nOutPutFile=Caf\xC3\xA9\r\n"},
      {"", "[Settings]\r\nOutPutFile=Caf\xE9\r\n"},  // Windows-1252, no mark
  };
  for (const auto& c : cases) {
    TTempDir dir;
    const std::string path = dir / "ZelPDFWriter.ini";
    WriteFileBytes(path, c.mark + c.text);
    TSettings s(FromUtf8(path));
    EXPECT_EQ(s.OutPutName(), u"Caf\u00E9");
    s.Save();
    EXPECT_EQ(ReadFileBytes(path), c.mark + c.text + "\r\n");
  }
  // UTF-16 files in both byte orders round-trip byte for byte, mark included.
  for (const bool bigEndian : {false, true}) {
    TTempDir dir;
    const std::string path = dir / "ZelPDFWriter.ini";
    const std::u16string text = u"[Settings]\r\nOutPutFile=\u20AC\r\n\r\n";
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t ch : text) {
      const char lo = static_cast<char>(ch & 0xFF), hi = static_cast<char>(ch >> 8);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    WriteFileBytes(path, bytes);
    TSettings s(FromUtf8(path));
    EXPECT_EQ(s.OutPutName(), u"\u20AC");
    s.Save();
    EXPECT_EQ(ReadFileBytes(path), bytes);
  }
}

TEST(Settings, SaveReplacesTheFileInOneStepOrReportsWhy) {
  TTempDir dir;
  const std::string path = dir / "ZelPDFWriter.ini";
  WriteFileBytes(path, "[Settings]\nSaveAsIdx=1\n");
  TSettings s(FromUtf8(path));
  s.SetPdfOutOpr(1);
  s.Save();
  EXPECT_EQ(ReadFileBytes(path), "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n\r\n");
  // Only the settings file is left: no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);

  // The folder "gone" does not exist, so Save cannot create the file.
  TSettings lost(FromUtf8(dir / "gone/ZelPDFWriter.ini"));
  lost.SetPdfOutOpr(1);
  try {
    lost.Save();
    FAIL() << "no error";
  } catch (const platform::EFCreateError& e) {
    // The system's own reason follows the path ("No such file or directory", "Path not found").
    const std::string prefix = "Cannot create file \"" + (dir / "gone/ZelPDFWriter.ini") + "\". ";
    // The message is the quoted path followed by SysErrorMessage for the stored code.
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
    EXPECT_EQ(std::string(e.what()).substr(prefix.size()), platform::SysErrorMessage(e.Code));
    EXPECT_NE(e.Code, 0);
  }
  EXPECT_EQ(lost.PdfOutOpr(), 1) << "the choice still holds in memory";
}

}  // namespace
