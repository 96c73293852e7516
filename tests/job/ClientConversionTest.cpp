// The end of a conversion made for a client, with real programs standing in for Ghostscript: what
// stays at the destination, whether the spool file goes, and the client's result text.
#include "job/ClientConversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/CommandLine.h"
#include "platform/Utf.h"
#include "tests/support/Loop.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;

class ClientConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(spool, "%!PS job");
    WriteFileBytes(reservation, "");
    WriteFileBytes(destination, "%PDF- the user's own file");
    before = platform::FileStampOf(FromUtf8(destination));
  }
  // Starts a stand-in for Ghostscript that runs the console-writer's actions.
  void Run(const std::vector<std::string>& actions) {
    std::u16string line = platform::QuoteArgument(FromUtf8(BinPath("console-writer")));
    for (const auto& a : actions) {
      line += u' ';
      line += platform::QuoteArgument(FromUtf8(a));
    }
    converter.CommandLine = line;
    converter.Execute();
  }
  std::u16string Finish() {
    return FinishClientConversion(converter, FromUtf8(spool), FromUtf8(destination), before);
  }
  TTempDir dir;
  const std::string spool = dir / "~~1.ps";
  const std::string reservation = dir / "~~1.tmp";
  const std::string destination = dir / "client.pdf";
  TGsLocator locator;
  TPsToPDF converter{locator};
  platform::TFileStamp before;
};

// The stand-in "writes the PDF" by writing its process id over the destination (p:).
TEST_F(ClientConversion, EndOfTheRunDecidesWhatStays) {
  const std::string write = "p:" + destination;
  struct Case {
    const char* what;
    bool existedBefore;
    std::vector<std::string> actions;
    bool destinationStays;
  } cases[] = {
      {"succeeded, made the file", false, {write, "x:0"}, true},
      {"succeeded over the user's file", true, {write, "x:0"}, true},
      {"failed, made a file (a blank page)", false, {write, "x:1"}, false},
      {"failed, changed the user's file (a truncated write)", true, {write, "x:1"}, false},
      {"failed without touching the user's file", true, {"w:Unrecoverable error\\n", "x:1"}, true},
  };
  for (const auto& c : cases) {
    SetUp();
    if (!c.existedBefore) {
      std::filesystem::remove(destination);
      before = platform::FileStampOf(FromUtf8(destination));
    }
    Run(c.actions);
    ASSERT_TRUE(WaitUntil([&] { return converter.State() == TRunState::Ended; })) << c.what;
    EXPECT_EQ(Finish(), ConvertCompletedText) << c.what << ": however Ghostscript ended";
    EXPECT_EQ(std::filesystem::exists(destination), c.destinationStays) << c.what;
    if (c.existedBefore && c.destinationStays && c.actions[0] != write) {
      EXPECT_EQ(ReadFileBytes(destination), "%PDF- the user's own file") << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(spool)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(reservation)) << c.what << ": the number's reservation";
  }
}

TEST_F(ClientConversion, ConversionThatNeverGotUnderWayFailsAndLeavesTheDestination) {
  // Never started: Convert refuses a destination it cannot quote.
  EXPECT_FALSE(converter.Convert(FromUtf8(spool), FromUtf8(dir / "a\"b.pdf"), DefaultGsSwitches));
  EXPECT_FALSE(ConversionUnderWay(converter));
  EXPECT_EQ(Finish(), ConvertFailedText);
  EXPECT_TRUE(std::filesystem::exists(destination));
  EXPECT_FALSE(std::filesystem::exists(spool));

  // Started, but the program could not be: the runner reports running for ever.
  SetUp();
  converter.CommandLine = u"\"/no/such/gs\"";
  converter.Execute();
  ASSERT_TRUE(WaitUntil([&] { return converter.State() == TRunState::FailedToStart; }));
  EXPECT_TRUE(converter.IsRunning());
  EXPECT_FALSE(ConversionUnderWay(converter));
  EXPECT_EQ(Finish(), ConvertFailedText);
  EXPECT_TRUE(std::filesystem::exists(destination));
  EXPECT_FALSE(std::filesystem::exists(spool));
}

TEST_F(ClientConversion, GhostscriptStillRunningKeepsItsSpoolFile) {
  Run({"s:3000"});
  EXPECT_TRUE(ConversionUnderWay(converter));
  EXPECT_EQ(Finish(), ConvertCompletedText);
  EXPECT_TRUE(std::filesystem::exists(spool)) << "Ghostscript may still read it";
  EXPECT_TRUE(std::filesystem::exists(reservation)) << "the spool file's name stays reserved";
  EXPECT_TRUE(std::filesystem::exists(destination));
  converter.Stop();
}

}  // namespace
