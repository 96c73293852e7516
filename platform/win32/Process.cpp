#include "platform/Process.h"

#include <vector>

#include "platform/CommandLine.h"
#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Api.h"
#include "platform/win32/HandleIo.h"
#include "platform/win32/Wide.h"

namespace platform {

TPipe TPipe::Create() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  // Neither end is inheritable: a child is handed copies of exactly the ends meant for it.
  if (!::CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
    RaiseOSError(static_cast<int>(::GetLastError()), "Cannot create a pipe");
  }
  return TPipe{THandle(readEnd), THandle(writeEnd)};
}

int64_t PipeBytesWaiting(const THandle& readEnd) noexcept {
  DWORD waiting = 0;
  return ::PeekNamedPipe(readEnd.Get(), nullptr, 0, nullptr, &waiting, nullptr) ? waiting : 0;
}

// A pipe whose writers have all gone reports ERROR_BROKEN_PIPE: the end.
int64_t PipeRead(const THandle& readEnd, void* buffer, int64_t count) noexcept {
  return win32::ReadSome(readEnd.Get(), buffer, count);
}

int64_t PipeWrite(const THandle& writeEnd, const void* buffer, int64_t count) noexcept {
  return win32::WriteAll(writeEnd.Get(), buffer, count);
}

namespace {

DWORD PriorityClassOf(TChildProcess::TPriority p) {
  switch (p) {
    case TChildProcess::TPriority::Idle:
      return IDLE_PRIORITY_CLASS;
    case TChildProcess::TPriority::BelowNormal:
      return BELOW_NORMAL_PRIORITY_CLASS;
    case TChildProcess::TPriority::AboveNormal:
      return ABOVE_NORMAL_PRIORITY_CLASS;
    case TChildProcess::TPriority::High:
      return HIGH_PRIORITY_CLASS;
    case TChildProcess::TPriority::Realtime:
      return REALTIME_PRIORITY_CLASS;
    default:
      return NORMAL_PRIORITY_CLASS;
  }
}

// Inheritable copies of the handles a child gets as its standard streams, closed once it has them.
class TChildHandles {
 public:
  explicit TChildHandles(const TChildProcess::TStdio& stdio) {
    const NativeHandle given[3] = {stdio.In, stdio.Out, stdio.Err};
    const DWORD own[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
      const HANDLE from = given[i] != kNoHandle ? given[i] : win32::Checked(::GetStdHandle(own[i]));
      if (!from) continue;
      HANDLE copy = nullptr;
      if (!::DuplicateHandle(::GetCurrentProcess(), from, ::GetCurrentProcess(), &copy, 0, TRUE,
                             DUPLICATE_SAME_ACCESS)) {
        RaiseOSError(static_cast<int>(::GetLastError()), "Cannot hand a stream to a child");
      }
      copies_[i].Reset(copy);
    }
  }
  HANDLE Get(int i) const { return copies_[i].Get(); }
  // The copies made, for the list of what the child may inherit.
  std::vector<HANDLE> All() const {
    std::vector<HANDLE> all;
    for (const auto& c : copies_) {
      if (c.Valid()) all.push_back(c.Get());
    }
    return all;
  }

 private:
  THandle copies_[3];
};

// Limits what a child inherits to its own three streams, so that a child started at the same
// time by another thread never keeps this child's pipe ends open.
class TInheritList {
 public:
  explicit TInheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      RaiseOSError(static_cast<int>(::GetLastError()), "Cannot prepare a child's handles");
    }
    if (!handles_.empty() &&
        !::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const int e = static_cast<int>(::GetLastError());
      ::DeleteProcThreadAttributeList(list_);
      RaiseOSError(e, "Cannot prepare a child's handles");
    }
  }
  ~TInheritList() { ::DeleteProcThreadAttributeList(list_); }
  TInheritList(const TInheritList&) = delete;
  TInheritList& operator=(const TInheritList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

TChildProcess TChildProcess::Start(const std::vector<std::string>& argv, const TStdio& stdio,
                                   TPriority priority) {
  if (argv.empty() || argv[0].empty()) {
    RaiseOSError(ERROR_FILE_NOT_FOUND, "Cannot start a program without a name");
  }
  // The program name is quoted whole (it holds no quote in any path Windows allows); each
  // argument so that the child's runtime splits it back unchanged.
  std::u16string line = u"\"" + FromUtf8(argv[0]) + u"\"";
  for (std::size_t i = 1; i < argv.size(); ++i) line += u" " + QuoteArgument(FromUtf8(argv[i]));
  return StartCommandLine(line, stdio, priority);
}

TChildProcess TChildProcess::StartCommandLine(const std::u16string& commandLine,
                                              const TStdio& stdio, TPriority priority) {
  if (commandLine.find(u'\0') != std::u16string::npos) {
    RaiseOSError(ERROR_INVALID_PARAMETER, "NUL in a command line");
  }
  const TChildHandles handles(stdio);
  const std::vector<HANDLE> inherited = handles.All();
  const TInheritList inherit(inherited);

  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  info.StartupInfo.wShowWindow = SW_HIDE;
  info.StartupInfo.hStdInput = handles.Get(0);
  info.StartupInfo.hStdOutput = handles.Get(1);
  info.StartupInfo.hStdError = handles.Get(2);
  info.lpAttributeList = inherit.Get();

  // CreateProcessW may write into the command line it is given.
  std::u16string writable = commandLine;
  PROCESS_INFORMATION pi{};
  // Without streams to hand over nothing is inherited: no list would mean "everything".
  if (!::CreateProcessW(
          nullptr, reinterpret_cast<wchar_t*>(writable.data()), nullptr, nullptr,
          inherited.empty() ? FALSE : TRUE,
          CREATE_NEW_CONSOLE | EXTENDED_STARTUPINFO_PRESENT | PriorityClassOf(priority), nullptr,
          nullptr, &info.StartupInfo, &pi)) {
    RaiseOSError(static_cast<int>(::GetLastError()),
                 "Cannot start \"" + ToUtf8(commandLine) + "\"");
  }
  ::CloseHandle(pi.hThread);
  return TChildProcess(static_cast<int>(pi.dwProcessId), THandle(pi.hProcess));
}

TChildProcess TChildProcess::StartCommand(const TCommand& command, const TStdio& stdio,
                                          TPriority priority) {
  return StartCommandLine(command.Line, stdio, priority);
}

TChildProcess::TChildProcess(TChildProcess&& other) noexcept
    : pid_(other.pid_), process_(std::move(other.process_)), exit_(other.exit_) {
  other.pid_ = -1;
}

TChildProcess::~TChildProcess() = default;

std::optional<int> TChildProcess::ExitCode() noexcept {
  if (exit_ || !process_.Valid()) return exit_;
  // STILL_ACTIVE is also a code a program may exit with: the process object says whether it ended.
  if (::WaitForSingleObject(process_.Get(), 0) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  exit_ = ::GetExitCodeProcess(process_.Get(), &code) ? static_cast<int>(code) : -1;
  return exit_;
}

int TChildProcess::Wait() noexcept {
  while (!ExitCode()) {
    if (::WaitForSingleObject(process_.Get(), INFINITE) == WAIT_FAILED) exit_ = -1;
  }
  return *exit_;
}

void TChildProcess::Terminate() noexcept {
  if (process_.Valid() && !ExitCode()) ::TerminateProcess(process_.Get(), 1);
}

}  // namespace platform
