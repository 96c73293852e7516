#pragma once
// PNG picture support, which the main window's banner needs.

// Raises when the GUI library cannot read PNG pictures.
void PngImageStartup();
void PngImageShutdown();
