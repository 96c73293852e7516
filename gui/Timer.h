#pragma once
// A timer whose ticks arrive on the GUI thread through its message loop. It is made and destroyed
// on that thread.
#include <functional>
#include <memory>

namespace gui {

class TTimer {
 public:
  TTimer();
  virtual ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const;
  void SetInterval(int milliseconds);
  bool Enabled() const;
  // Enabling belongs to the GUI thread; disabling is safe from any thread (the next tick that
  // finds the timer disabled stops it).
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

  struct TImpl;  // each platform's own state, reached by its tick handler

 private:
  std::unique_ptr<TImpl> impl_;
};

}  // namespace gui
