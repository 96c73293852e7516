// The runner against real child programs.
#include "job/DosCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>

#include "platform/CommandLine.h"
#include "platform/Utf.h"
#include "tests/support/Loop.h"
#include "tests/support/Processes.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::u16string>;

// Builds a command line that starts the console-writer helper with each action quoted as its own
// argument. Backslash escapes such as "\\n" are passed through as text, and the expected lines
// show the helper turning them into the bytes.
std::u16string Writer(const std::vector<std::string>& actions) {
  std::u16string line = platform::QuoteArgument(platform::FromUtf8(BinPath("console-writer")));
  for (const auto& a : actions) line += u" " + platform::QuoteArgument(platform::FromUtf8(a));
  return line;
}

// What the events of one run reported; shared so a worker may outlive the test's runner.
struct TEvents {
  // Guards newLines, which OnNewLine fills from whatever thread raises it while the test reads it.
  std::mutex lock;
  std::vector<std::pair<std::u16string, TOutputType>> newLines;
  // Atomic so the test can poll the count while a worker may still raise OnTerminated.
  std::atomic<int> terminated{0};
};

// Each handler captures the shared_ptr by value, so the TEvents lives as long as the handlers do,
// even after the runner is destroyed.
void Listen(TDosCommand& runner, const std::shared_ptr<TEvents>& events) {
  runner.OnNewLine = [events](TDosCommand*, const std::u16string& line, TOutputType type) {
    std::lock_guard g(events->lock);
    events->newLines.emplace_back(line, type);
  };
  runner.OnTerminated = [events](TDosCommand*) { ++events->terminated; };
}

// IsRunning stays true for a runner never started or one that failed to start, so this wait
// succeeds only for a run that really ended.
bool Ended(const TDosCommand& r) {
  return WaitUntil([&] { return !r.IsRunning(); });
}

// A fresh runner counts as running, state NotStarted. SendLine and Stop with no worker leave that
// state unchanged.
TEST(DosCommand, NeverRunIsRunningWithNoLines) {
  TDosCommand runner;
  EXPECT_TRUE(runner.IsRunning());
  EXPECT_EQ(runner.State(), TRunState::NotStarted);
  EXPECT_EQ(runner.Lines().Count(), 0u);
  runner.SendLine(u"ignored", true);  // no worker: nothing is queued
  runner.Stop();
  EXPECT_TRUE(runner.IsRunning());
  EXPECT_EQ(runner.State(), TRunState::NotStarted) << "nothing was running to stop";
}

// The empty command line is rejected before anything is cleared: the previous run's "kept" line
// survives, and IsRunning stays false.
TEST(DosCommand, EmptyCommandLineRaisesAndChangesNothing) {
  TDosCommand runner;
  runner.CommandLine = Writer({"w:kept\n"});
  runner.Execute();
  ASSERT_TRUE(Ended(runner));
  runner.CommandLine.clear();
  try {
    runner.Execute();
    FAIL() << "no error";
  } catch (const EDosCommand& e) {
    EXPECT_STREQ(e.what(), "No Commandline to execute");
  }
  EXPECT_EQ(runner.Lines().ToVector(), Lines{u"kept"});
  EXPECT_FALSE(runner.IsRunning());
}

// "a\r\nb" yields the complete line "a". The unfinished "b" is raised once as otBeginningOfLine
// and again as otEntireLine when output ends. Lines holds "b" only once, and OnTerminated fires
// exactly once.
TEST(DosCommand, LinesAndEventsOfAnUnfinishedLastLine) {
  TDosCommand runner;
  auto events = std::make_shared<TEvents>();
  Listen(runner, events);
  runner.CommandLine = Writer({"w:a\\r\\nb"});
  runner.Execute();
  EXPECT_TRUE(runner.IsRunning());
  ASSERT_TRUE(Ended(runner));
  EXPECT_EQ(runner.Lines().ToVector(), (Lines{u"a", u"b"}));
  const std::vector<std::pair<std::u16string, TOutputType>> expected = {
      {u"a", otEntireLine}, {u"b", otBeginningOfLine}, {u"b", otEntireLine}};
  EXPECT_EQ(events->newLines, expected);
  EXPECT_EQ(events->terminated, 1);
}

// CR and LF split across reads count as two line ends, and NUL bytes are dropped. Standard error
// joins the same list in arrival order, and a silent program leaves it empty.
TEST(DosCommand, OutputCutAcrossReadsAndStreams) {
  struct Case {
    std::vector<std::string> actions;
    Lines lines;
  } cases[] = {
      // CR ends one read, LF begins the next: an extra empty line
      {{"w:a\\r", "s:150", "w:\\nb\\n"}, {u"a", u"", u"b"}},
      {{"w:x\\0y\\0\\n"}, {u"xy"}},
      // standard error arrives in the same list
      {{"w:out\\n", "s:50", "e:err\\n"}, {u"out", u"err"}},
      // a silent program
      {{"x:3"}, {}},
  };
  // A fresh runner per case, so neither lines nor events carry over.
  for (const auto& c : cases) {
    TDosCommand runner;
    auto events = std::make_shared<TEvents>();
    Listen(runner, events);
    runner.CommandLine = Writer(c.actions);
    runner.Execute();
    ASSERT_TRUE(Ended(runner));
    EXPECT_EQ(runner.Lines().ToVector(), c.lines);
    EXPECT_EQ(events->terminated, 1);
  }
}

// ExitCode is empty before Execute and while the helper sleeps its 100 ms. Only after the run has
// ended does it hold the code given to "x:", checked for 0 and 3.
TEST(DosCommand, ExitCodeIsKnownOnceTheProgramHasEnded) {
  for (const int code : {0, 3}) {
    TDosCommand runner;
    EXPECT_EQ(runner.ExitCode(), std::nullopt);
    runner.CommandLine = Writer({"s:100", "x:" + std::to_string(code)});
    runner.Execute();
    EXPECT_EQ(runner.ExitCode(), std::nullopt) << "still running";
    ASSERT_TRUE(Ended(runner));
    EXPECT_EQ(runner.ExitCode(), code);
  }
}

// A program that cannot be started gives state FailedToStart but never ends the run. IsRunning
// stays true, no line arrives and OnTerminated is not raised; StartError repeats the command line
// with " doesn't exist." appended.
TEST(DosCommand, MissingProgramFailsOnTheWorkerAndStaysRunning) {
  TDosCommand runner;
  auto events = std::make_shared<TEvents>();
  Listen(runner, events);
  runner.CommandLine = u"\"/no/such/program\" -x";
  runner.Execute();
  ASSERT_TRUE(WaitUntil([&] { return runner.State() == TRunState::FailedToStart; }));
  // Gives any late OnTerminated time to arrive before asserting that none did.
  Pump(100ms);
  EXPECT_TRUE(runner.IsRunning());
  EXPECT_EQ(runner.Lines().Count(), 0u);
  EXPECT_EQ(events->terminated, 0);
  EXPECT_EQ(runner.StartError(), u"\"/no/such/program\" -x doesn't exist.");
}

// This program runs no event loop at all: the limit is measured on the worker.
TEST(DosCommand, TimeLimitEndsTheRunButLeavesTheProgramRunning) {
  TTempDir dir;
  TDosCommand runner;
  auto events = std::make_shared<TEvents>();
  Listen(runner, events);
  // The test expects the run, limited this way, to end between 2.5 and 5 s after Execute, while
  // the helper sleeps for 60000.
  runner.MaxTimeAfterBeginning = 2;
  runner.CommandLine = Writer({"p:" + (dir / "pid"), "s:60000"});
  const auto start = std::chrono::steady_clock::now();
  runner.Execute();
  ASSERT_TRUE(WaitUntil([&] { return !runner.IsRunning(); }, 10s));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(runner.State(), TRunState::Ended);
  EXPECT_GE(took, 2500ms);
  EXPECT_LE(took, 5s);
  EXPECT_EQ(events->terminated, 1);
  // A slow process start (Wine under load) may write its id only after the limit has passed.
  ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(dir / "pid").empty(); }, 20s));
  int pid = 0;
  std::ifstream(dir / "pid") >> pid;
  ASSERT_GT(pid, 0);
  // The limit ends the run, not the program: the child is alive and ExitCode is unknown.
  // KillProcess removes the sleeping helper so it does not outlive the test.
  EXPECT_TRUE(ProcessRuns(pid)) << "the program must still run";
  EXPECT_EQ(runner.ExitCode(), std::nullopt) << "its end is not known";
  KillProcess(pid);
}

// Once the run has ended the program's output pipe has no reader: its next line must fail to be
// written, not kill it (Ghostscript would leave a half-written PDF).
TEST(DosCommand, ProgramWritingAfterTheRunHasEndedGoesOn) {
  TTempDir dir;
  TDosCommand runner;
  // The helper sleeps past the 1-unit limit, writes a line nobody reads, and then writes the
  // "went-on" file. That file appearing proves the failed write did not end it.
  runner.MaxTimeAfterBeginning = 1;
  runner.CommandLine = Writer({"s:2500", "w:a line nobody reads\\n", "p:" + (dir / "went-on")});
  runner.Execute();
  ASSERT_TRUE(WaitUntil([&] { return !runner.IsRunning(); }, 10s));
  // Waiting for the worker makes sure the pipes are closed before the helper's late write.
  runner.WaitForWorker();  // the pipes are closed once the worker has finished
  EXPECT_TRUE(WaitUntil([&] { return !ReadFileBytes(dir / "went-on").empty(); }, 20s))
      << "the program was killed by its write";
}

// A second Execute clears Lines at once and reports Running. The 300 ms sleep keeps the second run
// alive long enough for those checks.
TEST(DosCommand, SecondExecuteEmptiesLinesAndRunsAgain) {
  TDosCommand runner;
  runner.CommandLine = Writer({"w:first\\n"});
  runner.Execute();
  ASSERT_TRUE(Ended(runner));
  EXPECT_EQ(runner.State(), TRunState::Ended);
  runner.CommandLine = Writer({"s:300", "w:second\\n"});
  runner.Execute();
  EXPECT_TRUE(runner.IsRunning());
  EXPECT_EQ(runner.State(), TRunState::Running);
  EXPECT_EQ(runner.Lines().Count(), 0u);
  ASSERT_TRUE(Ended(runner));
  EXPECT_EQ(runner.Lines().ToVector(), Lines{u"second"});
}

// Stop must return well before the helper's 60000 sleep ends, raise OnTerminated exactly once
// before returning, and leave state Stopped while IsRunning reports true again.
TEST(DosCommand, StopKillsTheProgramAndRaisesTheEndFirst) {
  TDosCommand runner;
  auto events = std::make_shared<TEvents>();
  Listen(runner, events);
  runner.CommandLine = Writer({"w:started\\n", "s:60000"});
  runner.Execute();
  ASSERT_TRUE(WaitUntil([&] { return runner.Lines().Count() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  runner.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(events->terminated, 1) << "raised before Stop returned";
  EXPECT_TRUE(runner.IsRunning()) << "no worker after Stop";
  EXPECT_EQ(runner.State(), TRunState::Stopped);
}

// SetOutputLines sends output to display, and InputToOutput echoes each sent line there too; Lines
// holds only what the program wrote.
TEST(DosCommand, SendLineWritesToTheProgramAndEchoes) {
  TDosCommand runner;
  TStringList display;
  runner.SetOutputLines(&display);
  runner.InputToOutput = true;
  runner.CommandLine = Writer({"w:prompt> ", "l", "s:100"});
  runner.Execute();
  // The prompt has no line end yet, but it still appears in display as soon as it is read.
  ASSERT_TRUE(WaitUntil([&] { return display.Count() == 1; }));
  EXPECT_EQ(display.Get(0), u"prompt> ") << "an unfinished line is shown at once";
  runner.SendLine(u"hello", true);
  ASSERT_TRUE(Ended(runner));
  // The echo completes the prompt line; the program's copy of the line follows.
  EXPECT_EQ(display.ToVector(), (Lines{u"prompt> hello", u"hello"}));
  EXPECT_EQ(runner.Lines().ToVector(), Lines{u"hello"});
}

// The runner is destroyed during the helper's 300 ms sleep. Its worker still delivers "two",
// "three" and the end event into the shared TEvents.
TEST(DosCommand, WorkerOutlivesItsRunner) {
  auto events = std::make_shared<TEvents>();
  {
    TDosCommand runner;
    Listen(runner, events);
    runner.CommandLine = Writer({"w:one\\n", "s:300", "w:two\\nthree"});
    runner.Execute();
    ASSERT_TRUE(WaitUntil([&] { return runner.Lines().Count() == 1; }));
  }  // the runner goes while its worker reads on
  ASSERT_TRUE(WaitUntil([&] { return events->terminated == 1; }));
  // newLines is written under this lock, so reading it takes the lock too.
  std::lock_guard g(events->lock);
  EXPECT_EQ(events->newLines.back().first, u"three");
}

}  // namespace
