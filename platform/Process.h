#pragma once
// Child processes and the anonymous pipes that connect them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Handle.h"

namespace platform {

struct TPipe {
  THandle ReadEnd;
  THandle WriteEnd;
  // Both ends are private to this process until handed to a child; raises EOSError.
  static TPipe Create();
};

// Bytes waiting in a pipe, without reading them and without waiting; 0 on failure.
int64_t PipeBytesWaiting(const THandle& readEnd) noexcept;
// Reads what is there, up to `count` bytes; 0 at the end or on failure.
int64_t PipeRead(const THandle& readEnd, void* buffer, int64_t count) noexcept;
// Writes all bytes unless the pipe breaks; returns the bytes written.
int64_t PipeWrite(const THandle& writeEnd, const void* buffer, int64_t count) noexcept;

class TChildProcess {
 public:
  // Where a child's standard streams go; kNoHandle keeps this process's own.
  struct TStdio {
    NativeHandle In = kNoHandle;
    NativeHandle Out = kNoHandle;
    NativeHandle Err = kNoHandle;
    // Further open files the child keeps under their own numbers (TFile::PathForChild names them
    // in its arguments). POSIX only; Windows passes none.
    std::vector<NativeHandle> Keep;
  };
  // How much CPU the child may claim; the Windows priority class flags map onto these.
  enum class TPriority { Idle, BelowNormal, Normal, AboveNormal, High, Realtime };

  // Starts argv[0] (looked up on the executable search path when it holds no separator) with
  // exactly these arguments: no shell sees them (Windows gets a command line quoted so that the
  // child's runtime splits it back into argv). Raises EOSError when it cannot be started. A write
  // of the child's to a pipe nobody reads fails; it never kills the child (POSIX: SIGPIPE ignored).
  static TChildProcess Start(const std::vector<std::string>& argv, const TStdio& stdio,
                             TPriority priority = TPriority::Normal);
  // Starts a command line written for Windows. Windows is given it as it is (the program splits
  // it itself); POSIX splits it with the Windows runtime's rules (SplitCommandLine) and starts the
  // arguments as Start does. Windows starts the child in a console of its own, hidden.
  static TChildProcess StartCommandLine(const std::u16string& commandLine, const TStdio& stdio,
                                        TPriority priority = TPriority::Normal);
  // A command in the form each system starts programs from: Windows is given `Line` as it is;
  // POSIX starts `Arguments`, so no argument passes through a command line there (empty
  // `Arguments` are split from `Line`).
  struct TCommand {
    std::u16string Line;
    std::vector<std::u16string> Arguments;
  };
  static TChildProcess StartCommand(const TCommand& command, const TStdio& stdio,
                                    TPriority priority = TPriority::Normal);

  TChildProcess(TChildProcess&& other) noexcept;
  TChildProcess& operator=(TChildProcess&&) = delete;
  TChildProcess(const TChildProcess&) = delete;
  ~TChildProcess();  // a running child is left running

  // Without waiting: the exit code once the child has ended, nothing while it runs.
  std::optional<int> ExitCode() noexcept;
  // Waits for the end; the exit code (POSIX: 128 + signal for a killed child; Windows: the code
  // given to TerminateProcess, 1).
  int Wait() noexcept;
  // Kills the child at once.
  void Terminate() noexcept;
  int Pid() const { return pid_; }

 private:
  TChildProcess(int pid, THandle process) : pid_(pid), process_(std::move(process)) {}
  int pid_;
  THandle process_;  // Windows: the process itself; POSIX knows a child by its id alone
  std::optional<int> exit_;
};

}  // namespace platform
