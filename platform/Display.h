#pragma once

namespace platform {

// Whether the session names a screen to show windows on (POSIX: DISPLAY or WAYLAND_DISPLAY is set;
// Windows: the process's window station is visible). Whether it can be opened is the GUI
// toolkit's to find out.
bool HasDisplay();

}  // namespace platform
