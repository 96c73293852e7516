/*
 * Finds a program by name the way Windows searches for executables, adding .exe when the name has
 * none.
 */
#include "platform/SearchPath.h"

#include <vector>

#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

std::optional<std::u16string> FindOnSearchPath(const std::u16string& name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::SearchPathW(nullptr, win32::Wide(name), L".exe",
                                  static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) return win32::FromWide(buffer.data(), n);
    // When the buffer is too small, SearchPathW returns the size it needs, and the loop retries
    // with that size.
    buffer.resize(n + 1);
  }
}

}  // namespace platform
