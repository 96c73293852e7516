/*
 * Each query goes to the platform's native interface: process handles and VirtualQuery on Windows,
 * signals and the /proc files elsewhere. TestName appends this process's id, so test programs that
 * run at the same time use different names.
 */
#include "tests/support/Processes.h"

#include "platform/Utf.h"

// For what = u"request" and process id 4242 the result is u"zeltest request 4242".
std::u16string TestName(const char16_t* what) {
  return std::u16string(u"zeltest ") + what + u" " +
         platform::FromUtf8(std::to_string(ThisProcessId()));
}

#ifdef _WIN32
#include <windows.h>

int ThisProcessId() {
  return static_cast<int>(::GetCurrentProcessId());
}

bool ProcessRuns(int pid) {
  const HANDLE p = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!p) return false;
  // A zero-timeout wait times out only while the process has not ended; a process that cannot be
  // opened counts as not running.
  const bool runs = ::WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
  ::CloseHandle(p);
  return runs;
}

void KillProcess(int pid) {
  const HANDLE p = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
  if (!p) return;
  ::TerminateProcess(p, 1);
  ::CloseHandle(p);
}

bool RunsUnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

int OwnHandleCount() {
  DWORD n = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &n);
  return static_cast<int>(n);
}

int SharedMappingCount() {
  int n = 0;
  MEMORY_BASIC_INFORMATION info{};
  // Walks the address space one region at a time, from address zero, until VirtualQuery stops
  // answering.
  for (const char* at = nullptr;
       ::VirtualQuery(at, &info, sizeof info) == sizeof info && info.RegionSize > 0;
       at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
    // A view of a mapping whose pages are not an executable image: counted once, at its start.
    n += info.Type == MEM_MAPPED && info.BaseAddress == info.AllocationBase;
  }
  return n;
}
#else
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

int ThisProcessId() {
  return static_cast<int>(::getpid());
}

bool ProcessRuns(int pid) {
  // Signal 0 sends nothing and only checks that the process exists and may be signalled, so a
  // process of another user counts as not running and one not yet waited for counts as running.
  return ::kill(pid, 0) == 0;
}

void KillProcess(int pid) {
  ::kill(pid, SIGKILL);
}

int OwnHandleCount() {
  // The count includes the "." and ".." entries and the descriptor opendir holds, so it serves
  // only to compare two counts.
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (::readdir(d)) ++n;
  ::closedir(d);
  return n;
}

int SharedMappingCount() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int n = 0;
  while (std::getline(maps, line)) n += line.find("/dev/shm/") != std::string::npos;
  return n;
}
#endif
