#include "tests/support/Gui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeout.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

void Pump(std::chrono::milliseconds duration) {
  WaitUntil([] { return false; }, duration);
}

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
