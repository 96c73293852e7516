/*
 * A 10 ms timer records and accepts each visible message box, but it ticks only while messages are
 * dispatched.
 */
#include "tests/support/Gui.h"

#include <QApplication>

TBoxWatcher::TBoxWatcher() {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box && box->isVisible()) {
        Texts << box->text();
        box->accept();
      }
    }
  });
  timer_.start(10);
}

TBoxWatcher::~TBoxWatcher() {
  timer_.stop();
}
