#pragma once
// Support for tests that need the GUI application: its event loop, and the message boxes it shows.
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

// Runs the event loop until `done` holds or `timeout` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the event loop for a while.
void Pump(std::chrono::milliseconds duration);

// Answers every modal message box that appears while it lives (pressing OK) and keeps their texts.
class TBoxWatcher {
 public:
  TBoxWatcher();
  ~TBoxWatcher();
  QStringList Texts;

 private:
  QTimer timer_;
};
