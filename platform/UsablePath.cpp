#include "platform/Files.h"

namespace platform {

bool IsUsablePath(const std::u16string& path) noexcept {
  return !path.empty() && path.find(u'\0') == std::u16string::npos;
}

}  // namespace platform
