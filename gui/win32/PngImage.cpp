#include "gui/PngImage.h"

// The banner is a bitmap resource here, which the system reads itself: nothing to start.
TPngImageSupport::TPngImageSupport() = default;
