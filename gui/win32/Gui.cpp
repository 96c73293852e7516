// The GUI services over the thread's own message queue and the system's message box.
#include "gui/Gui.h"

#include <atomic>
#include <memory>

#include "gui/Application.h"
#include "gui/win32/Native.h"
#include "platform/ExePath.h"
#include "platform/win32/Wide.h"

namespace gui {

namespace {

// The thread that dispatches the queue; calls from other threads are posted to it.
std::atomic<DWORD> gGuiThread{0};
constexpr UINT kQueuedCall = WM_APP + 1;

}  // namespace

void DispatchOne(MSG& message) {
  if (message.hwnd == nullptr && message.message == kQueuedCall) {
    std::unique_ptr<std::function<void()>> call(
        reinterpret_cast<std::function<void()>*>(message.lParam));
    RunGuarded(*call);
    return;
  }
  if (PressEnter(message)) return;
  // Tab and the arrow keys move between the controls of the form, as on a dialog.
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (root && ::IsDialogMessageW(root, &message)) return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

void QueueOnGuiThread(std::function<void()> call) {
  const DWORD thread = gGuiThread ? gGuiThread.load() : ::GetCurrentThreadId();
  auto* boxed = new std::function<void()>(std::move(call));
  if (!::PostThreadMessageW(thread, kQueuedCall, 0, reinterpret_cast<LPARAM>(boxed))) delete boxed;
}

void ProcessMessages() {
  gGuiThread = ::GetCurrentThreadId();
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that runs the application.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchOne(message);
  }
}

void WaitForMessages() {
  gGuiThread = ::GetCurrentThreadId();
  ::WaitMessage();
  ProcessMessages();
}

void ShowMessage(const std::u16string& text) {
  if (TApplication* app = TApplication::Instance()) {
    app->ShowMessage(text);
    return;
  }
  // The caption is the program's name, as the application's title would be.
  std::u16string caption;
  try {
    const std::u16string path = platform::ExecutablePath();
    caption = path.substr(path.find_last_of(u"\\:/") + 1);
    caption = caption.substr(0, caption.rfind(u'.'));
  } catch (...) {
  }
  ::MessageBoxW(nullptr, platform::win32::Wide(text), platform::win32::Wide(caption), MB_OK);
}

}  // namespace gui
