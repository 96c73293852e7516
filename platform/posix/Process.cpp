#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CommandLine.h"
#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/posix/FdIo.h"

extern char** environ;

namespace platform {

TPipe TPipe::Create() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) RaiseOSError(errno, "Cannot create a pipe");
  return TPipe{THandle(fds[0]), THandle(fds[1])};
}

int64_t PipeBytesWaiting(const THandle& readEnd) noexcept {
  int n = 0;
  return ::ioctl(readEnd.Get(), FIONREAD, &n) == 0 ? n : 0;
}

int64_t PipeRead(const THandle& readEnd, void* buffer, int64_t count) noexcept {
  return posix::ReadSome(readEnd.Get(), buffer, count);
}

// A broken pipe gives a failed write, not a signal: SIGPIPE is ignored once a child is started.
int64_t PipeWrite(const THandle& writeEnd, const void* buffer, int64_t count) noexcept {
  return posix::WriteAll(writeEnd.Get(), buffer, count);
}

namespace {

int NiceOf(TChildProcess::TPriority p) {
  switch (p) {
    case TChildProcess::TPriority::Idle:
      return 19;
    case TChildProcess::TPriority::BelowNormal:
      return 10;
    case TChildProcess::TPriority::Normal:
      return 0;
    // Raising priority needs rights a user lacks; such a child runs at the normal level.
    default:
      return 0;
  }
}

}  // namespace

TChildProcess TChildProcess::Start(const std::vector<std::string>& argv, const TStdio& stdio,
                                   TPriority priority) {
  if (argv.empty() || argv[0].empty())
    RaiseOSError(ENOENT, "Cannot start a program without a name");
  // A child writing to a pipe whose reader has gone must not take this process down with it.
  ::signal(SIGPIPE, SIG_IGN);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const NativeHandle targets[3] = {stdio.In, stdio.Out, stdio.Err};
  for (int i = 0; i < 3; ++i) {
    if (targets[i] != kNoHandle) posix_spawn_file_actions_adddup2(&actions, targets[i], i);
  }
  // A descriptor duplicated onto itself loses its close-on-exec flag in the child only.
  for (const NativeHandle fd : stdio.Keep) posix_spawn_file_actions_adddup2(&actions, fd, fd);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal handling, whatever this process ignores, but for SIGPIPE:
  // a child still writing its console lines once this process has gone (or stopped reading) gets
  // a failed write and goes on, as on Windows, instead of being killed half-way through its work.
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) RaiseOSError(rc, "Cannot start \"" + argv[0] + "\"");
  const int nice = NiceOf(priority);
  if (nice != 0) (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice);
  return TChildProcess(pid, THandle());
}

namespace {

std::vector<std::string> Utf8Arguments(const std::vector<std::u16string>& arguments) {
  std::vector<std::string> argv;
  for (const auto& arg : arguments) {
    if (arg.find(u'\0') != std::u16string::npos) RaiseOSError(EINVAL, "NUL in an argument");
    argv.push_back(ToUtf8(arg));
  }
  return argv;
}

}  // namespace

TChildProcess TChildProcess::StartCommandLine(const std::u16string& commandLine,
                                              const TStdio& stdio, TPriority priority) {
  return Start(Utf8Arguments(SplitCommandLine(commandLine)), stdio, priority);
}

TChildProcess TChildProcess::StartCommand(const TCommand& command, const TStdio& stdio,
                                          TPriority priority) {
  if (command.Arguments.empty()) return StartCommandLine(command.Line, stdio, priority);
  return Start(Utf8Arguments(command.Arguments), stdio, priority);
}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : pid_(other.pid_), process_(std::move(other.process_)), exit_(other.exit_) {
  other.pid_ = -1;
}

TChildProcess::~TChildProcess() = default;

std::optional<int> TChildProcess::ExitCode() noexcept {
  if (exit_ || pid_ <= 0) return exit_;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else if (r < 0) {
    exit_ = -1;  // not our child any more: nothing left to wait for
  }
  return exit_;
}

int TChildProcess::Wait() noexcept {
  while (!ExitCode()) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, 0);
    if (r == pid_) exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 && errno != EINTR) exit_ = -1;
  }
  return *exit_;
}

void TChildProcess::Terminate() noexcept {
  if (pid_ > 0 && !ExitCode()) ::kill(pid_, SIGKILL);
}

}  // namespace platform
