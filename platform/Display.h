#pragma once

namespace platform {

// Whether a screen is there to show windows on.
bool HasDisplay();
// Makes the GUI run without a screen: windows exist, nobody sees them.
void UseOffscreenDisplay();

}  // namespace platform
