#pragma once
// Waiting in tests. In a test program with a GUI the thread's messages keep flowing (timer ticks
// among them) while a test waits; elsewhere waiting is polling.
#include <chrono>
#include <functional>

// Set by the GUI test programs' main: dispatches every pending GUI message.
extern void (*PumpMessages)();

// Dispatches messages until `done` holds or `timeout` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Dispatches messages for a while.
void Pump(std::chrono::milliseconds duration);
