/*
 * The condition is polled every 2 ms, with PumpMessages called between polls when it is set. Pump
 * never ends early, because its condition never holds.
 */
#include "tests/support/Loop.h"

#include <thread>

void (*PumpMessages)() = nullptr;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    if (PumpMessages) PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void Pump(std::chrono::milliseconds duration) {
  WaitUntil([] { return false; }, duration);
}
