#include "platform/Files.h"

namespace platform {

bool IsUsablePath(const std::u16string& path) noexcept {
  return !path.empty() && path.find(u'\0') == std::u16string::npos;
}

bool HoldsBytesThatAreNoText(const std::u16string& path) noexcept {
#ifdef _WIN32
  (void)path;
  return false;  // Windows names are UTF-16 themselves
#else
  // Scans for U+DC80 to U+DCFF, the range that carries raw name bytes.
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    // A low surrogate right after a high one is half of a real character.
    const bool pairedLow = i > 0 && path[i - 1] >= 0xD800 && path[i - 1] <= 0xDBFF;
    if (c >= 0xDC80 && c <= 0xDCFF && !pairedLow) return true;
  }
  return false;
#endif
}

}  // namespace platform
