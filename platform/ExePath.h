#pragma once
#include <string>
#include <vector>

namespace platform {

// Full path of the running program file.
std::u16string ExecutablePath();
// The folder part of ExecutablePath(), ending with a path separator.
std::u16string ExecutableFolder();
// The program's arguments after its name, as text: POSIX decodes `argv` (Utf.h's rules for bytes
// that are no UTF-8); Windows splits its UTF-16 command line, as `argv` cannot carry every name.
std::vector<std::u16string> ProgramArguments(int argc, char** argv);

}  // namespace platform
