#include "gui/PngImage.h"

#include <QCoreApplication>
#include <QImageReader>
#include <stdexcept>

// Qt reads PNG itself; starting the support only makes sure that it can. Where the toolkit was not
// started (no display) no window, and so no picture, is ever made.
TPngImageSupport::TPngImageSupport() {
  if (!QCoreApplication::instance()) return;
  if (!QImageReader::supportedImageFormats().contains("png")) {
    throw std::runtime_error("PNG pictures cannot be read");
  }
}
