#pragma once
// Ctrl-C, a request to end, the console window closing: noted instead of ending the process at
// once, so a program can let go of what it holds (a named block, a child) and say why it stopped.

namespace platform {

// From now on (POSIX: SIGINT, SIGTERM, SIGHUP; Windows: the console's control events).
void CatchInterrupts();
// Whether one came since CatchInterrupts.
bool Interrupted() noexcept;

}  // namespace platform
