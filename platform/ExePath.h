#pragma once
#include <string>

namespace platform {

// Full path of the running program file.
std::u16string ExecutablePath();
// The folder part of ExecutablePath(), ending with a path separator.
std::u16string ExecutableFolder();

}  // namespace platform
