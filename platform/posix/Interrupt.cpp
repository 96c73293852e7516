#include "platform/Interrupt.h"

#include <signal.h>

namespace platform {

namespace {

// Set from a signal handler: only a lock-free flag of static storage may be.
constinit volatile sig_atomic_t gInterrupted = 0;

void OnSignal(int) {
  gInterrupted = 1;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

bool Interrupted() noexcept {
  return gInterrupted != 0;
}

}  // namespace platform
