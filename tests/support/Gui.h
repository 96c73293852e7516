#pragma once
// Support for tests that need the GUI application: its event loop, and the message boxes it shows.
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "tests/support/Loop.h"

// Answers every modal message box that appears while it lives (pressing OK) and keeps their texts.
class TBoxWatcher {
 public:
  TBoxWatcher();
  ~TBoxWatcher();
  QStringList Texts;

 private:
  QTimer timer_;
};
