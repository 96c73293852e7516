// Timer ticks straight from the thread's message queue: WM_TIMER to a message-only window, handed
// out by whatever dispatches the queue (ProcessMessages, a modal loop).
#include "gui/Timer.h"

#include <atomic>

#include "platform/win32/Api.h"

namespace gui {
namespace {
constexpr UINT_PTR kTimerId = 1;
}  // namespace

// Both the message-only window's user data and TimerWindowProc point at this object. Enabled and
// Interval are atomics, so any thread may set them. SetTimer and KillTimer are called only on the
// thread that built the timer.
struct TTimer::TImpl {
  explicit TImpl(TTimer* owner) : Owner(owner) {}
  void Tick() {
    // A tick can still arrive after SetEnabled(false) was called from another thread, which cannot
    // kill the timer itself. The timer is killed here on its own thread, and no handler runs.
    if (!Enabled) {
      ::KillTimer(Window, kTimerId);
      return;
    }
    if (Owner->OnTimer) Owner->OnTimer();
  }
  TTimer* Owner;
  HWND Window = nullptr;
  // This is recorded at construction. WM_TIMER for the window is posted to this thread's queue.
  DWORD Thread = ::GetCurrentThreadId();
  std::atomic<bool> Enabled{false};
  std::atomic<int> Interval{1000};
  bool OnOwnThread() const { return ::GetCurrentThreadId() == Thread; }
};

namespace {

constexpr const wchar_t* kClassName = L"ZEL Timer Window";

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER) return ::DefWindowProcW(window, message, wParam, lParam);
  auto* timer = reinterpret_cast<TTimer::TImpl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (timer) timer->Tick();
  return 0;
}

HWND MakeWindow(TTimer::TImpl* owner) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TimerWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  ::RegisterClassW(&wc);  // fails harmlessly once the class is there
  // The HWND_MESSAGE parent makes a window that is never shown but still receives posted messages
  // such as WM_TIMER.
  const HWND window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        wc.hInstance, nullptr);
  if (window) ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return window;
}

}  // namespace

TTimer::TTimer() : impl_(std::make_unique<TImpl>(this)) {
  impl_->Window = MakeWindow(impl_.get());
}

// Made and destroyed on the GUI thread.
TTimer::~TTimer() {
  if (impl_->Window) ::DestroyWindow(impl_->Window);
}

int TTimer::Interval() const {
  return impl_->Interval;
}

void TTimer::SetInterval(int milliseconds) {
  impl_->Interval = milliseconds;
  // From another thread only the stored value changes. A running timer keeps its old period until
  // SetInterval or SetEnabled is called on the owning thread.
  if (impl_->Enabled && impl_->OnOwnThread()) {
    ::SetTimer(impl_->Window, kTimerId, static_cast<UINT>(milliseconds), nullptr);
  }
}

bool TTimer::Enabled() const {
  return impl_->Enabled;
}

void TTimer::SetEnabled(bool enabled) {
  impl_->Enabled = enabled;
  // From another thread, enabling starts nothing. Disabling is completed by the next Tick.
  if (!impl_->OnOwnThread()) return;
  if (enabled) {
    ::SetTimer(impl_->Window, kTimerId, static_cast<UINT>(impl_->Interval.load()), nullptr);
  } else {
    ::KillTimer(impl_->Window, kTimerId);
  }
}

}  // namespace gui
