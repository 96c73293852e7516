#pragma once
// The console command runner: starts one console program from a command line with no window of
// its own, reads its output (standard output and standard error together) on a worker thread,
// cuts it into lines and reports the end of the run.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "job/LineCutter.h"
#include "job/StringList.h"
#include "platform/Files.h"

class TDosCommand;

enum TOutputType { otEntireLine, otBeginningOfLine };
using TNewLineEvent =
    std::function<void(TDosCommand* Sender, const std::u16string& NewLine, TOutputType OutputType)>;
using TNotifyEvent = std::function<void(TDosCommand* Sender)>;

class EDosCommand : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class TCreatePipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class TCreateProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Windows priority classes; the runner passes them to the process service. Where <windows.h>
// came first it has defined the same names, with the same values.
#ifndef NORMAL_PRIORITY_CLASS
constexpr int32_t IDLE_PRIORITY_CLASS = 0x40;
constexpr int32_t BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
constexpr int32_t NORMAL_PRIORITY_CLASS = 0x20;
constexpr int32_t ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
constexpr int32_t HIGH_PRIORITY_CLASS = 0x80;
constexpr int32_t REALTIME_PRIORITY_CLASS = 0x100;
#endif

// Where a run stands. IsRunning() is the specified view of it: true in every state but Ended.
enum class TRunState {
  NotStarted,     // no run yet
  Running,        // the worker follows the program
  Ended,          // the run reached its end (the program ended, or a time limit was reached)
  FailedToStart,  // the worker ended before the end of its run: the program could not be started
                  // (or a handler raised); nothing more will come of this run
  Stopped,        // Stop() killed the program and forgot the worker
};

// Counts whole seconds of a run by the clock, so the time limits act whether or not any event loop
// runs. The runner and its worker share it; a worker that outlives its runner keeps it alive.
class TProcessTimer {
 public:
  int32_t SinceBeginning() const { return SecondsSince(beginning_); }
  int32_t SinceLastOutput() const { return SecondsSince(lastOutput_); }
  void Beginning();
  void NewOutput() { lastOutput_ = Now(); }

 private:
  static int64_t Now();
  static int32_t SecondsSince(const std::atomic<int64_t>& since);
  std::atomic<int64_t> beginning_{0};
  std::atomic<int64_t> lastOutput_{0};
};

// The worker of one run. It starts at once on its own thread and keeps what it uses alive itself.
class TDosThread : public std::enable_shared_from_this<TDosThread> {
 public:
  struct TSettings {
    TDosCommand* Owner;
    std::u16string CommandLine;
    std::vector<std::u16string> Arguments;
    std::vector<std::shared_ptr<platform::TFile>> PassedFiles;
    std::shared_ptr<TStringList> Lines;
    TStringList* OutputLines;
    std::shared_ptr<TProcessTimer> Timer;
    int32_t MaxTimeAfterBeginning;
    int32_t MaxTimeAfterLastOutput;
    TNewLineEvent OnNewLine;
    TNotifyEvent OnTerminated;
    int32_t Priority;
    bool InputToOutput;
  };
  static std::shared_ptr<TDosThread> Create(TSettings settings, std::shared_ptr<std::mutex> lock);

  // Queue of lines to send: a marker character ("_" for a line end, " " for none), then the text.
  TStringList InputLines;

  void Terminate() { terminated_ = true; }
  // Blocks until the thread has finished.
  void WaitFor();
  // The same for at most `timeout`; true when the thread has finished.
  bool WaitFor(std::chrono::milliseconds timeout);
  bool Finished() const;
  // Running until the run ends (Ended) or the thread ends before that (FailedToStart).
  TRunState State() const;
  // The error that ended the thread before the end of its run (a failed start); empty otherwise.
  std::u16string FatalError() const;
  // The program's exit code once the run has ended with the program; nothing before, or when a
  // time limit ended the run while the program went on.
  std::optional<int> ExitCode() const;

 private:
  TDosThread(TSettings settings, std::shared_ptr<std::mutex> lock);
  void Execute();
  void Run();
  void LineEnded(const std::u16string& line);
  void ShowInOutputLines(const std::u16string& text);
  void SendInputLines(class TPipeSink& input);

  TSettings s_;
  std::atomic<bool> terminated_{false};
  TLineCutter cutter_;
  bool partialLine_ = false;  // OutputLines ends with an unfinished line
  mutable std::mutex stateLock_;
  std::condition_variable finishedSignal_;
  bool finished_ = false;
  TRunState state_ = TRunState::Running;
  std::u16string fatalError_;
  std::optional<int> exitCode_;
};

class TDosCommand {
 public:
  explicit TDosCommand(void* AOwner = nullptr);
  virtual ~TDosCommand();
  TDosCommand(const TDosCommand&) = delete;
  TDosCommand& operator=(const TDosCommand&) = delete;

  // Starts a run and returns at once; raises EDosCommand without a command line.
  void Execute();
  // Kills the program, waits for the worker to finish and forgets it.
  void Stop();
  void SendLine(const std::u16string& Value, bool Eol);
  // True before the first run, during a run, after a failed start and after Stop; false once a
  // run has ended.
  bool IsRunning() const { return State() != TRunState::Ended; }
  TRunState State() const;

  // Why the latest run failed to start (State() is FailedToStart); empty otherwise.
  std::u16string StartError() const;
  // The exit code of the program of the latest run, once known (see TDosThread::ExitCode).
  std::optional<int> ExitCode() const;
  // Waits until the worker of the latest run has finished (it has raised OnTerminated, or failed).
  void WaitForWorker();
  // The same for at most `timeout`: a caller that polls the run wakes as soon as it ends. True
  // when no worker is left running.
  bool WaitForWorker(std::chrono::milliseconds timeout);

  // The owner given at creation (the runner's timer had it as its owner too).
  void* Owner() const { return FOwner; }

  TStringList& Lines() { return *FLines; }
  const TStringList& Lines() const { return *FLines; }
  TStringList* OutputLines() const { return FOutputLines; }
  void SetOutputLines(TStringList* value) {
    if (value != FOutputLines) FOutputLines = value;
  }

  std::u16string CommandLine;
  // The same command as an argument vector, which POSIX starts instead of splitting CommandLine;
  // empty to have CommandLine split there. Windows always runs CommandLine as it is.
  std::vector<std::u16string> Arguments;
  // Files the program of the next run gets open (Arguments name them by TFile::PathForChild).
  std::vector<std::shared_ptr<platform::TFile>> PassedFiles;
  TNewLineEvent OnNewLine;
  TNotifyEvent OnTerminated;
  bool InputToOutput = false;
  int32_t MaxTimeAfterBeginning = 0;
  int32_t MaxTimeAfterLastOutput = 0;
  int32_t Priority = NORMAL_PRIORITY_CLASS;

 private:
  void* FOwner;
  std::shared_ptr<std::mutex> FLock = std::make_shared<std::mutex>();
  std::shared_ptr<TStringList> FLines = std::make_shared<TStringList>(FLock);
  TStringList* FOutputLines = nullptr;
  std::shared_ptr<TDosThread> FThread;
  std::shared_ptr<TProcessTimer> FTimer;
  bool stopped_ = false;
};
