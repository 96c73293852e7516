#include "platform/Display.h"

#include <cstdlib>

namespace platform {

bool HasDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // A platform chosen on purpose (offscreen in tests, for one) counts as a display.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void UseOffscreenDisplay() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace platform
