#include "platform/qt/PngImage.h"

#include <QImageReader>
#include <stdexcept>

// Qt reads PNG itself; starting the module only makes sure that it can.
void PngImageStartup() {
  if (!QImageReader::supportedImageFormats().contains("png")) {
    throw std::runtime_error("PNG pictures cannot be read");
  }
}

void PngImageShutdown() {}
