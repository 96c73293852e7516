// The GUI services of a program without a GUI framework: the thread's own message queue and the
// system's message box.
#include "platform/Gui.h"

#include <vector>

#include "platform/ExePath.h"
#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

void ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void ShowMessage(const std::u16string& text) {
  // The caption is the program's name, as the application's title would be.
  std::u16string caption;
  try {
    const std::u16string path = ExecutablePath();
    caption = path.substr(path.find_last_of(u"\\:/") + 1);
    caption = caption.substr(0, caption.rfind(u'.'));
  } catch (...) {
  }
  ::MessageBoxW(nullptr, win32::Wide(text), win32::Wide(caption), MB_OK);
}

}  // namespace platform
