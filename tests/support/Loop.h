#pragma once
// Keeps the thread's messages flowing (timer ticks among them) while a test waits.
#include <chrono>
#include <functional>

// Dispatches messages until `done` holds or `timeout` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Dispatches messages for a while.
void Pump(std::chrono::milliseconds duration);
