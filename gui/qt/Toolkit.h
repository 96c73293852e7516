#pragma once
// What only the Qt build of the application object decides.
#include <string>

namespace gui {

// The GUI platforms to try, in order, for the "-platform" switch: what QT_QPA_PLATFORM asks for,
// else the session's own (Wayland or X11 where the session names a display); always ending in the
// off-screen one.
std::string PlatformsToTry(bool sessionNamesADisplay);
// Keeps the toolkit's own diagnostics off standard error, which carries the program's messages
// only (a printer's log collects it for every job). Call before the application is made.
void QuietToolkit();

}  // namespace gui
