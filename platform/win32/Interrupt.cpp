#include "platform/Interrupt.h"

#include "platform/win32/Api.h"

#include <atomic>

namespace platform {

namespace {

constinit std::atomic<bool> gInterrupted{false};

BOOL WINAPI OnControl(DWORD) {
  gInterrupted = true;
  // For a closing console, log-off or shut-down Windows ends the process when this returns: a
  // moment for the program to let go of what it holds first.
  ::Sleep(1000);
  return TRUE;
}

}  // namespace

void CatchInterrupts() {
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

bool Interrupted() noexcept {
  return gInterrupted;
}

}  // namespace platform
