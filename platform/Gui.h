#pragma once
// What the units without windows of their own ask of the GUI: keeping it alive during long work on
// its thread, and the simple message box. Without a running application both are harmless.
#include <string>

namespace platform {

// Dispatches every pending GUI message, then returns.
void ProcessMessages();
// The simple message box: the text and an OK button, modal.
void ShowMessage(const std::u16string& text);

}  // namespace platform
