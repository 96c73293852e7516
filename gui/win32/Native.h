#pragma once
// The Win32 side of the GUI library, shared by its files: the system's headers for the controls
// and dialogs, and the message pump's steps.
#include "platform/win32/Api.h"
// after windows.h, which they need
#include <commctrl.h>
#include <commdlg.h>

namespace gui {

// Enter on a form presses its focused button, or else its default one; true when the message was
// used so.
bool PressEnter(const MSG& message);
// Hands one message to its window: Enter and Tab as on a dialog, queued calls run.
void DispatchOne(MSG& message);

}  // namespace gui
