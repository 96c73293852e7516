#pragma once

namespace platform {

// A process started without standard input, output or error gets an empty stand-in for each, so
// that no file the program opens later takes the place of one of them.
void EnsureStandardHandles() noexcept;

}  // namespace platform
