// The converter with the real Ghostscript.
#include "job/TPsToPdfUnit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/CommandLine.h"
#include "platform/Utf.h"
#include "tests/support/Loop.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

// ZEL_SOURCE_DIR comes from the build. The tests below expect this job's PDF to have three pages,
// one with the text "Quarterly Report page two".
std::string SampleJob() {
  return std::string(ZEL_SOURCE_DIR) + "/samples/sample-job.ps";
}

// POSIX starts Ghostscript from the argument vector, never from the command line; the two say the
// same for every path the converter accepts.
TEST(GsCommandLine, ArgumentVectorIsWhatTheCommandLineStandsFor) {
  struct Case {
    std::u16string switches, out, in;
  } cases[] = {
      {DefaultGsSwitches, u"/out/a b.pdf", u"/tmp/~~1A.ps"},
      {DefaultGsSwitches, u"/out/100% done\\x.pdf", u"/tmp/x y.ps"},
      {DefaultGsSwitches, u"C:\\out\\a b.pdf", u"C:\\tmp\\x.ps"},
      {u"-sDEVICE=pdfwrite  -dSAFER -sOUTPUTFILE=", u"/o.pdf", u"/i.ps"},
      {u"-dSAFER -o ", u"/o u t.pdf", u"/i.ps"},
      {u"", u"/o.pdf", u"/i.ps"},
  };
  // Splitting the built command line must give exactly the vector BuildGsArguments returns. This
  // includes an output path with "%" and backslashes, doubled blanks in the switches, a "-o "
  // switch and empty switches.
  for (const auto& c : cases) {
    EXPECT_EQ(
        BuildGsArguments(u"/usr/bin/gs", c.switches, c.out, c.in),
        platform::SplitCommandLine(BuildGsCommandLine(u"/usr/bin/gs", c.switches, c.out, c.in)))
        << platform::ToUtf8(c.switches) << " | " << platform::ToUtf8(c.out);
  }
}

// Fixture that wires the converter to a Ghostscript locator and collects the texts of its message
// boxes in messages instead of showing them.
class PsToPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ShowMessage is replaced before any Convert, so that a failure report lands in messages.
    PsToPdf.ShowMessage = [this](const std::u16string& text) { messages.push_back(text); };
  }
  bool Finished() {
    // The conversion runs on its own. Finished polls IsRunning for up to 60 seconds and returns
    // false on timeout, which callers assert on.
    return WaitUntil([this] { return !PsToPdf.IsRunning(); }, std::chrono::seconds(60));
  }
  TTempDir dir;
  TGsLocator locator;
  // Declared after locator, so the reference it is given is to an already constructed member.
  TPsToPDF PsToPdf{locator};
  std::vector<std::u16string> messages;  // the texts of the message boxes shown
};

TEST(GsCommandLine, GhostscriptGetsEachSwitchAndTheWholeOutputPath) {
  const auto line = BuildGsCommandLine(u"C:\\gs\\bin\\gswin32c.exe", DefaultGsSwitches,
                                       u"C:\\out\\a b.pdf", u"C:\\tmp\\x.ps");
  const std::vector<std::u16string> expected = {u"C:\\gs\\bin\\gswin32c.exe",
                                                u"-sDEVICE=pdfwrite",
                                                u"-dNOPAUSE",
                                                u"-dBATCH",
                                                u"-dSAFER",
                                                u"-dQUIET",
                                                u"-sOUTPUTFILE=C:\\out\\a b.pdf",
                                                u"C:\\tmp\\x.ps"};
  // DefaultGsSwitches splits into five separate switches, and the output path with its blank stays
  // inside the single -sOUTPUTFILE argument.
  EXPECT_EQ(platform::SplitCommandLine(line), expected);
}

TEST_F(PsToPdfTest, ConvertsAMultiPageJobToAPdfAtAPathWithBlanks) {
  std::filesystem::create_directory(dir / "out dir");
  const std::string out = dir / "out dir/a b.pdf";
  // Convert returns true once the run has started. The PDF is only complete after Finished.
  ASSERT_TRUE(PsToPdf.Convert(FromUtf8(SampleJob()), FromUtf8(out), DefaultGsSwitches));
  EXPECT_EQ(PsToPdf.OutPDFFile, FromUtf8(out));
  ASSERT_TRUE(Finished());
  EXPECT_EQ(PdfPageCount(out), 3);
  const std::string text = PdfText(out);
  EXPECT_NE(text.find("Quarterly Report page two"), std::string::npos) << text;
  EXPECT_EQ(PsToPdf.State(), TRunState::Ended);
}

TEST_F(PsToPdfTest, GhostscriptConsoleLinesArriveInLines) {
  WriteFileBytes(dir / "talk.ps",
                 "%!PS\n(hello from the job) = flush\n(second line) =\nshowpage\n");
  ASSERT_TRUE(
      PsToPdf.Convert(FromUtf8(dir / "talk.ps"), FromUtf8(dir / "t.pdf"), DefaultGsSwitches));
  ASSERT_TRUE(Finished());
  // Ghostscript's console output is gathered into whole lines, stripped of their line ends.
  const auto lines = PsToPdf.Lines().ToVector();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"hello from the job");
  EXPECT_EQ(lines[1], u"second line");
}

TEST_F(PsToPdfTest, NamesAreWrittenExactlyAsSpelledAndNoShellSeesThem) {
  // Each name holds characters that a shell or Ghostscript's "%" file syntax would act on. The PDF
  // must still appear under exactly that name.
  for (const std::string name :
       {"out $(touch pwned) ;.pdf", "report 100%.pdf", "100%d`id`.pdf", "%pipe%touch pwned.pdf"}) {
    const std::string out = dir / name;
    ASSERT_TRUE(PsToPdf.Convert(FromUtf8(SampleJob()), FromUtf8(out), DefaultGsSwitches)) << name;
    ASSERT_TRUE(Finished());
    EXPECT_EQ(PdfPageCount(out), 3) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  // Exactly the four PDFs exist in the folder, so no name was split or turned into another file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            4);
}

TEST_F(PsToPdfTest, UnusablePathsAreRefusedWithNothingStarted) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"", FromUtf8(dir / "a.pdf")},
      {u" \t", FromUtf8(dir / "a.pdf")},
      {FromUtf8(SampleJob()), u"   "},
      {FromUtf8(SampleJob()), FromUtf8(dir / "a\"b.pdf")},
      {FromUtf8(SampleJob()), FromUtf8(dir.Path()) + u"/"},
      {FromUtf8(SampleJob()), FromUtf8(dir / "x\\")},
      {FromUtf8(dir / "in\".ps"), FromUtf8(dir / "a.pdf")},
  };
  for (const auto& c : cases) {
    // Each case is refused before any start: a blank path, a quote in either path, or an output
    // path ending in a separator.
    EXPECT_FALSE(PsToPdf.Convert(c.in, c.out, DefaultGsSwitches));
    EXPECT_EQ(PsToPdf.OutPDFFile, c.out) << "the output path is stored all the same";
  }
  Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(PsToPdf.IsRunning()) << "never started";
  EXPECT_EQ(PsToPdf.Lines().Count(), 0u);
  EXPECT_TRUE(messages.empty());
  // Nothing was created, not even an empty PDF.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(PsToPdfTest, NoGhostscriptIsReportedInsteadOfAStartThatCannotWork) {
  // With PATH pointing nowhere, no Ghostscript can be found. PATH is restored before any check, so
  // a failed expectation cannot leave it changed.
  const std::string saved = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  const bool started =
      PsToPdf.Convert(FromUtf8(SampleJob()), FromUtf8(dir / "a.pdf"), DefaultGsSwitches);
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(started);
  EXPECT_EQ(messages, std::vector<std::u16string>{u"Convert PDF Failed"});
  EXPECT_FALSE(std::filesystem::exists(dir / "a.pdf"));
}

TEST_F(PsToPdfTest, ConvertPsToPdfUsesTheDefaultSwitchesForBlankOnes) {
  // Blank switches, tabs included, are replaced by DefaultGsSwitches, which then appears in
  // CommandLine directly before a quote.
  ConvertPsToPdf(PsToPdf, FromUtf8(SampleJob()), FromUtf8(dir / "d.pdf"), u"  \t");
  EXPECT_NE(PsToPdf.CommandLine.find(DefaultGsSwitches + u"\""), std::u16string::npos);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(PdfPageCount(dir / "d.pdf"), 3);
}

TEST_F(PsToPdfTest, StopConvertLetsGhostscriptFinish) {
  ASSERT_TRUE(PsToPdf.Convert(FromUtf8(SampleJob()), FromUtf8(dir / "s.pdf"), DefaultGsSwitches));
  // StopConvert sets StopedByUser, yet the run still completes and the PDF has all three pages.
  PsToPdf.StopConvert();
  EXPECT_TRUE(PsToPdf.StopedByUser);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(PdfPageCount(dir / "s.pdf"), 3);
}

}  // namespace
