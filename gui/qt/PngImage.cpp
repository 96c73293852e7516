#include "gui/PngImage.h"

#include <QImageReader>
#include <stdexcept>

// Qt reads PNG itself; starting the support only makes sure that it can.
TPngImageSupport::TPngImageSupport() {
  if (!QImageReader::supportedImageFormats().contains("png")) {
    throw std::runtime_error("PNG pictures cannot be read");
  }
}
