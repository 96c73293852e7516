/*
 * True when either the X11 or the Wayland display variable is set and non-empty.
 */
#include "platform/Display.h"

#include <cstdlib>

namespace platform {

bool HasDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace platform
