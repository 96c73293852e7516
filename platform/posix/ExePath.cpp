/*
 * Finds the running program's path through the /proc/self/exe link, along with its folder and its
 * arguments as UTF-16 text.
 */
#include "platform/ExePath.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/OsError.h"
#include "platform/Utf.h"

namespace platform {

std::u16string ExecutablePath() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so it
  // counts as too long.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) {
    RaiseOSError(n < 0 ? errno : ENAMETOOLONG, "Cannot find the program's own path");
  }
  return FromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
}

std::u16string ExecutableFolder() {
  const std::u16string path = ExecutablePath();
  // Keeps the trailing slash; a path without any slash gives an empty folder, since npos plus one
  // is 0.
  return path.substr(0, path.rfind(u'/') + 1);
}

std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(FromUtf8(argv[i]));
  return arguments;
}

}  // namespace platform
