// Test programs that need the GUI run inside the real application object, offscreen.
#include <gtest/gtest.h>

#include "gui/Gui.h"
#include "gui/qt/TApplication.h"
#include "tests/support/Loop.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  TApplication app(argc, argv);
  app.Initialize();
  PumpMessages = [] { gui::ProcessMessages(); };
  return RUN_ALL_TESTS();
}
