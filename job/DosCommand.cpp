/*
 * Runs one console program on a detached worker thread. Execute packs the runner's settings into a
 * TDosThread. Its Run makes two pipes and starts the child with stdin on one pipe and stdout and
 * stderr on the other. It then polls the output, cuts it into lines and feeds queued input until
 * the child ends, a time limit passes or Terminate is called. Lines go to Lines, the optional
 * OutputLines and OnNewLine. The end is published under stateLock_ before OnTerminated is raised.
 */
#include "job/DosCommand.h"

#include <chrono>
#include <vector>

#include "job/LineCutter.h"
#include "platform/OsError.h"
#include "platform/Process.h"
#include "platform/Utf.h"

namespace {

platform::TChildProcess::TPriority PriorityOf(int32_t flags) {
  using P = platform::TChildProcess::TPriority;
  // The highest class is checked first, so flags holding several classes pick the highest. For
  // example, 0x80|0x40 gives High. Zero or NORMAL alone gives Normal.
  if (flags & REALTIME_PRIORITY_CLASS) return P::Realtime;
  if (flags & HIGH_PRIORITY_CLASS) return P::High;
  if (flags & ABOVE_NORMAL_PRIORITY_CLASS) return P::AboveNormal;
  if (flags & BELOW_NORMAL_PRIORITY_CLASS) return P::BelowNormal;
  if (flags & IDLE_PRIORITY_CLASS) return P::Idle;
  return P::Normal;
}

}  // namespace

// ---- TProcessTimer ----

int64_t TProcessTimer::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int32_t TProcessTimer::SecondsSince(const std::atomic<int64_t>& since) {
  // The result is whole seconds, truncated, so 2999 ms gives 2. The steady clock means changes to
  // the wall clock never move a limit.
  return static_cast<int32_t>((Now() - since.load()) / 1000);
}

void TProcessTimer::Beginning() {
  const int64_t now = Now();
  // Both stamps are reset, so when no output has come yet, the last-output limit counts from the
  // start of the run.
  beginning_ = now;
  lastOutput_ = now;
}

// ---- TDosThread ----

// Where queued input lines are written.
class TPipeSink {
 public:
  explicit TPipeSink(const platform::THandle& h) : h_(h) {}
  void Write(const std::string& bytes) {
    platform::PipeWrite(h_, bytes.data(), static_cast<int64_t>(bytes.size()));
  }

 private:
  // Only a reference is held. In Run the sink is used only inside the loop, while `input` is still
  // alive.
  const platform::THandle& h_;
};

std::shared_ptr<TDosThread> TDosThread::Create(TSettings settings,
                                               std::shared_ptr<std::mutex> lock) {
  // The constructor is private, so plain new is used here instead of make_shared.
  std::shared_ptr<TDosThread> t(new TDosThread(std::move(settings), std::move(lock)));
  // The thread keeps its own object alive: a runner that forgets or drops it never pulls it away.
  std::thread([self = t] { self->Execute(); }).detach();
  return t;
}

TDosThread::TDosThread(TSettings settings, std::shared_ptr<std::mutex> lock)
    : InputLines(std::move(lock)), s_(std::move(settings)) {}

void TDosThread::WaitFor() {
  std::unique_lock g(stateLock_);
  // The predicate handles spurious wakeups and a thread that finished before the wait began.
  finishedSignal_.wait(g, [this] { return finished_; });
}

bool TDosThread::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock g(stateLock_);
  return finishedSignal_.wait_for(g, timeout, [this] { return finished_; });
}

bool TDosThread::Finished() const {
  std::lock_guard g(stateLock_);
  return finished_;
}

TRunState TDosThread::State() const {
  std::lock_guard g(stateLock_);
  return state_;
}

std::optional<int> TDosThread::ExitCode() const {
  std::lock_guard g(stateLock_);
  return exitCode_;
}

std::u16string TDosThread::FatalError() const {
  std::lock_guard g(stateLock_);
  return fatalError_;
}

void TDosThread::Execute() {
  std::u16string error;
  try {
    Run();
  } catch (const std::exception& e) {
    error = platform::FromUtf8(e.what());
  } catch (...) {
    error = u"Unknown error";
  }
  std::lock_guard g(stateLock_);
  fatalError_ = error;
  // Run sets Ended itself when it returns normally. A state still Running here means Run threw
  // (pipes, start, or a handler), so the run counts as FailedToStart with the error text kept.
  if (state_ == TRunState::Running) state_ = TRunState::FailedToStart;
  finished_ = true;
  finishedSignal_.notify_all();
}

void TDosThread::ShowInOutputLines(const std::u16string& text) {
  if (!s_.OutputLines) return;
  // When OutputLines ends with an unfinished line shown earlier, the grown or completed text
  // replaces that entry instead of adding a second one.
  if (partialLine_) {
    s_.OutputLines->ReplaceLast(text);
  } else {
    s_.OutputLines->Add(text);
  }
}

void TDosThread::LineEnded(const std::u16string& line) {
  // Only complete lines restart the last-output clock. Partial output shown from Run does not.
  s_.Timer->NewOutput();
  s_.Lines->Add(line);
  ShowInOutputLines(line);
  partialLine_ = false;
  if (s_.OnNewLine) s_.OnNewLine(s_.Owner, line, otEntireLine);
}

void TDosThread::SendInputLines(TPipeSink& input) {
  while (!terminated_) {
    std::optional<std::u16string> entry = InputLines.TakeFirst();
    if (!entry) return;
    // An empty entry has no marker and is skipped.
    if (entry->empty()) continue;
    std::string bytes;
    // The marker at index 0 is dropped. Each character is sent as its low byte only, so u'é'
    // (0xE9) becomes byte 0xE9.
    for (std::size_t i = 1; i < entry->size(); ++i) bytes += static_cast<char>((*entry)[i] & 0xFF);
    if ((*entry)[0] == u'_') bytes += "\r\n";
    input.Write(bytes);
    if (s_.InputToOutput) {
      std::u16string echo = entry->substr(1);
      // The echo joins the unfinished output line the input answers. For example, pending "Name? "
      // plus "Bob" shows "Name? Bob" in place of the partial line. The pending text is then
      // cleared so it is not reported again.
      if (partialLine_) echo = cutter_.Pending() + echo;
      ShowInOutputLines(echo);
      partialLine_ = false;
      if (s_.OnNewLine) s_.OnNewLine(s_.Owner, echo, otEntireLine);
      cutter_.ClearPending();
    }
  }
}

void TDosThread::Run() {
  std::optional<platform::TPipe> input, output;
  try {
    input.emplace(platform::TPipe::Create());
    output.emplace(platform::TPipe::Create());
  } catch (const std::exception& e) {
    // Pipe failures surface as TCreatePipeError and start failures as TCreateProcessError. Execute
    // keeps either message as FatalError.
    throw TCreatePipeError(e.what());
  }
  std::optional<platform::TChildProcess> child;
  try {
    platform::TChildProcess::TStdio io{
        input->ReadEnd.Get(), output->WriteEnd.Get(), output->WriteEnd.Get(), {}};
    for (const auto& f : s_.PassedFiles) io.Keep.push_back(f->NativeHandleForChild());
    child.emplace(platform::TChildProcess::StartCommand({s_.CommandLine, s_.Arguments}, io,
                                                        PriorityOf(s_.Priority)));
  } catch (const platform::EOSError&) {
    // Any OS error at start is reported with this message.
    throw TCreateProcessError(platform::ToUtf8(s_.CommandLine) + " doesn't exist.");
  }
  // The child has its own copies; holding the write end would keep the output open for ever.
  s_.PassedFiles.clear();
  input->ReadEnd.Reset();
  output->WriteEnd.Reset();
  TPipeSink sink(input->WriteEnd);

  std::vector<char> buffer(1024);
  const auto stop = [this] { return terminated_.load(); };
  const auto onLine = [this](const std::u16string& line) { LineEnded(line); };
  for (;;) {
    // The exit code is taken before the pipe is looked at, so output written just before the end
    // is still read in the last pass.
    const bool ended = child->ExitCode().has_value();
    const int64_t waiting = platform::PipeBytesWaiting(output->ReadEnd);
    if (waiting > 0) {
      // The buffer grows to fit everything waiting and never shrinks. For example, 5000 waiting
      // bytes grow it from 1024 to 5000, so one read takes them all.
      if (static_cast<std::size_t>(waiting) > buffer.size()) buffer.resize(waiting);
      const int64_t n =
          platform::PipeRead(output->ReadEnd, buffer.data(), static_cast<int64_t>(buffer.size()));
      cutter_.Cut(std::string_view(buffer.data(), static_cast<std::size_t>(n)), stop, onLine);
      // After each read, the unfinished tail is shown and reported as otBeginningOfLine. A later
      // read that extends it reports and replaces it again.
      if (!cutter_.Pending().empty()) {
        ShowInOutputLines(cutter_.Pending());
        if (s_.OnNewLine) s_.OnNewLine(s_.Owner, cutter_.Pending(), otBeginningOfLine);
        partialLine_ = true;
      }
    } else {
      // Queued input is sent only in passes where no output is waiting.
      SendInputLines(sink);
    }
    // The 1 ms pause keeps the polling loop from spinning a core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop does not break on Terminate. The next pass sees the child ended, reads what is left
    // and then breaks.
    if (terminated_) child->Terminate();
    if (ended) break;
    // Limits are in seconds and compared with >, so a limit of 5 ends the run once 6 whole seconds
    // have passed. A limit of 0 means no limit.
    if (s_.MaxTimeAfterBeginning > 0 && s_.Timer->SinceBeginning() > s_.MaxTimeAfterBeginning) {
      break;
    }
    if (s_.MaxTimeAfterLastOutput > 0 && s_.Timer->SinceLastOutput() > s_.MaxTimeAfterLastOutput) {
      break;
    }
  }
  // Output that ended without a line break is reported as a whole line once the loop is over.
  if (!cutter_.Pending().empty()) {
    const std::u16string last = cutter_.Pending();
    cutter_.ClearPending();
    s_.Lines->Add(last);
    ShowInOutputLines(last);
    partialLine_ = false;
    if (s_.OnNewLine) s_.OnNewLine(s_.Owner, last, otEntireLine);
  }
  // A killed or finished child is reaped here; one left running by a time limit goes on alone.
  const std::optional<int> exitCode = child->ExitCode();
  input.reset();
  output.reset();
  {
    // The end is visible (IsRunning false) before OnTerminated is raised, as callers rely on.
    std::lock_guard g(stateLock_);
    exitCode_ = exitCode;
    state_ = TRunState::Ended;
  }
  if (s_.OnTerminated) s_.OnTerminated(s_.Owner);
}

// ---- TDosCommand ----

TDosCommand::TDosCommand(void* AOwner) : FOwner(AOwner) {}

// A worker still running keeps its own share of the lines, the clock and its settings.
TDosCommand::~TDosCommand() = default;

void TDosCommand::Execute() {
  // This throws before any worker exists, so the runner's state stays as it was.
  if (CommandLine.empty()) throw EDosCommand("No Commandline to execute");
  if (!FTimer) FTimer = std::make_shared<TProcessTimer>();
  FLines->Clear();
  FTimer->Beginning();
  stopped_ = false;
  // The worker holds the files until the program has them; they are not kept for a later run.
  std::vector<std::shared_ptr<platform::TFile>> passed = std::move(PassedFiles);
  // A moved-from vector is valid but unspecified, so it is cleared to leave nothing for the next
  // run.
  PassedFiles.clear();
  FThread = TDosThread::Create(
      TDosThread::TSettings{this, CommandLine, Arguments, std::move(passed), FLines, FOutputLines,
                            FTimer, MaxTimeAfterBeginning, MaxTimeAfterLastOutput, OnNewLine,
                            OnTerminated, Priority, InputToOutput},
      FLock);
}

void TDosCommand::Stop() {
  if (!FThread) return;
  FThread->Terminate();
  // WaitFor returns only after Run has returned, so OnTerminated has already been raised when Stop
  // goes on.
  FThread->WaitFor();
  FThread.reset();
  // With FThread gone, State reports Stopped from here on.
  stopped_ = true;
}

void TDosCommand::SendLine(const std::u16string& Value, bool Eol) {
  // Without a worker the line is dropped. "_" makes SendInputLines add CR LF when the line is
  // sent.
  if (FThread) FThread->InputLines.Add((Eol ? u"_" : u" ") + Value);
}

TRunState TDosCommand::State() const {
  if (!FThread) return stopped_ ? TRunState::Stopped : TRunState::NotStarted;
  return FThread->State();
}

std::u16string TDosCommand::StartError() const {
  // FailedToStart only ever comes from a worker, so FThread is set when FatalError is called.
  return State() == TRunState::FailedToStart ? FThread->FatalError() : std::u16string();
}

void TDosCommand::WaitForWorker() {
  if (FThread) FThread->WaitFor();
}

bool TDosCommand::WaitForWorker(std::chrono::milliseconds timeout) {
  // Returns true when there is no worker at all.
  return !FThread || FThread->WaitFor(timeout);
}

std::optional<int> TDosCommand::ExitCode() const {
  return FThread ? FThread->ExitCode() : std::nullopt;
}
