// The application object over the thread's message queue.
#include "gui/Application.h"

#include "gui/Gui.h"
#include "gui/win32/Native.h"
#include "platform/Utf.h"
#include "platform/win32/Wide.h"

namespace gui {

struct TApplication::TImpl {
  bool Quit = false;
};

TApplication::TApplication(const char*) : impl_(std::make_unique<TImpl>()) {
  SetInstance(this);
}

TApplication::~TApplication() {
  DestroyForms();
  SetInstance(nullptr);
}

// A service, or a session without its desktop, has a window station nobody sees; and where no
// display driver can be loaded (Wine without an X display) no window can be made at all.
bool TApplication::HasScreen() const {
  USEROBJECTFLAGS flags{};
  if (::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                  nullptr) &&
      !(flags.dwFlags & WSF_VISIBLE)) {
    return false;
  }
  const HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);
  if (!probe) return false;
  ::DestroyWindow(probe);
  return true;
}

void TApplication::Initialize() {}

void TApplication::Run() {
  if (!mainForm_) return;
  impl_->Quit = false;
  mainForm_->Show();
  if (!mainForm_->Visible()) return;
  MSG message;
  while (!impl_->Quit) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) break;
    DispatchOne(message);
  }
}

void TApplication::MainFormClosed() {
  impl_->Quit = true;
  ::PostQuitMessage(0);
}

void TApplication::NativeBox(const std::u16string& text, bool error) {
  const HWND owner =
      mainForm_ && mainForm_->Visible() ? static_cast<HWND>(mainForm_->Native()) : nullptr;
  ::MessageBoxW(owner, platform::win32::Wide(text), platform::win32::Wide(Title),
                MB_OK | (error ? MB_ICONERROR : 0) | MB_TASKMODAL);
}

}  // namespace gui
