/*
 * Runs OnTimer on each QTimer timeout while Enabled is set. The flags are atomic and may be set
 * from any thread, but the QTimer is started or stopped only on its own thread.
 */
#include "gui/Timer.h"

#include <QThread>
#include <QTimer>
#include <atomic>

namespace gui {

struct TTimer::TImpl {
  QTimer* Timer = new QTimer;
  std::atomic<bool> Enabled{false};
  std::atomic<int> Interval{1000};
};

TTimer::TTimer() : impl_(std::make_unique<TImpl>()) {
  QObject::connect(impl_->Timer, &QTimer::timeout, [this] {
    // A disable made from another thread only cleared the flag, so the first timeout after it
    // stops the timer here.
    if (!impl_->Enabled) {
      impl_->Timer->stop();
      return;
    }
    if (OnTimer) OnTimer();
  });
}

// Made and destroyed on the GUI thread.
TTimer::~TTimer() {
  delete impl_->Timer;
}

int TTimer::Interval() const {
  return impl_->Interval;
}

void TTimer::SetInterval(int milliseconds) {
  impl_->Interval = milliseconds;
  if (impl_->Enabled && QThread::currentThread() == impl_->Timer->thread()) {
    impl_->Timer->start(milliseconds);
  }
}

bool TTimer::Enabled() const {
  return impl_->Enabled;
}

void TTimer::SetEnabled(bool enabled) {
  impl_->Enabled = enabled;
  if (QThread::currentThread() != impl_->Timer->thread()) return;
  if (enabled) {
    impl_->Timer->start(impl_->Interval);
  } else {
    impl_->Timer->stop();
  }
}

}  // namespace gui
