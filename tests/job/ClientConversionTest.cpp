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
    WriteFileBytes(destination, "%PDF- what the run left");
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
    return FinishClientConversion(converter, FromUtf8(spool), FromUtf8(destination));
  }
  TTempDir dir;
  const std::string spool = dir / "~~1.ps";
  const std::string destination = dir / "client.pdf";
  TGsLocator locator;
  TPsToPDF converter{locator};
};

TEST_F(ClientConversion, EndOfTheRunDecidesWhatStays) {
  struct Case {
    const char* what;
    std::vector<std::string> actions;
    bool destinationStays;
  } cases[] = {
      {"Ghostscript succeeded", {"w:done\\n", "x:0"}, true},
      {"Ghostscript failed", {"w:Unrecoverable error\\n", "x:1"}, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Run(c.actions);
    ASSERT_TRUE(WaitUntil([&] { return converter.State() == TRunState::Ended; })) << c.what;
    EXPECT_EQ(Finish(), ConvertCompletedText) << c.what << ": however Ghostscript ended";
    EXPECT_EQ(std::filesystem::exists(destination), c.destinationStays) << c.what;
    EXPECT_FALSE(std::filesystem::exists(spool)) << c.what;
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
  EXPECT_TRUE(std::filesystem::exists(destination));
  converter.Stop();
}

}  // namespace
