/*
 * Finds the running program's own path, its folder and its arguments from the Windows process
 * itself, not from what main was given.
 */
#include "platform/ExePath.h"

#include "platform/win32/Api.h"

#include <vector>

#include "platform/CommandLine.h"
#include "platform/OsError.h"
#include "platform/win32/Wide.h"

namespace platform {

std::u16string ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      RaiseOSError(static_cast<int>(::GetLastError()), "Cannot find the program's own path");
    // GetModuleFileNameW returns the buffer size when it cuts the path short, so only a count
    // below the size means the whole path fit.
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    buffer.resize(buffer.size() * 2);  // cut short: try a larger buffer
  }
}

std::u16string ExecutableFolder() {
  const std::u16string path = ExecutablePath();
  // The folder keeps its trailing separator, and a path with no separator gives an empty folder.
  const std::size_t p = path.find_last_of(u"\\:");
  return p == std::u16string::npos ? std::u16string() : path.substr(0, p + 1);
}

// argc and argv are ignored: the wide command line is split again and the program's own name is
// dropped.
std::vector<std::u16string> ProgramArguments(int, char**) {
  std::vector<std::u16string> arguments = SplitCommandLine(win32::FromWide(::GetCommandLineW()));
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace platform
