#pragma once
// What the forms and the program ask of the GUI toolkit besides their widgets: keeping it alive
// during long work on its thread, the simple message box, and calls handed to its thread. Without a
// running application they are harmless.
#include <chrono>
#include <functional>
#include <string>

namespace gui {

// Dispatches every pending GUI message, then returns.
void ProcessMessages();
// Waits for at least one GUI message, then dispatches every pending one.
void WaitForMessages();
// A call for work done on the GUI thread in small steps: it dispatches the pending messages at
// most once per `interval`. Reading the clock costs no system call; asking the queue does.
inline std::function<void()> ProcessMessagesEvery(std::chrono::milliseconds interval) {
  return [interval, last = std::chrono::steady_clock::time_point()]() mutable {
    const auto now = std::chrono::steady_clock::now();
    if (now - last < interval) return;
    last = now;
    ProcessMessages();
  };
}
// The simple message box: the text and an OK button, modal.
void ShowMessage(const std::u16string& text);
// Runs `call` on the GUI thread when its message loop next dispatches; safe from any thread.
void QueueOnGuiThread(std::function<void()> call);

}  // namespace gui
