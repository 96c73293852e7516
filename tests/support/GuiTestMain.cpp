// Test programs that need the GUI run inside the real application object, offscreen.
#include <gtest/gtest.h>

#include <QByteArray>

#include "gui/Application.h"
#include "gui/Gui.h"
#include "tests/support/Loop.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  gui::TApplication app(argv[0]);
  app.Initialize();
  PumpMessages = [] { gui::ProcessMessages(); };
  return RUN_ALL_TESTS();
}
