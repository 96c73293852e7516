// The application object's part that no toolkit changes: the forms it owns, the boxes, and the
// handlers' error box. The toolkit's part is in qt/ or win32/.
#include "gui/Application.h"

#include <cstdio>

#include "platform/Utf.h"

namespace gui {

namespace {
TApplication* gInstance = nullptr;  // one per process, as the toolkit's own
}  // namespace

TApplication* TApplication::Instance() {
  return gInstance;
}

void TApplication::SetInstance(TApplication* app) {
  gInstance = app;
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
}

void TApplication::ShowMessage(const std::u16string& text) {
  Box(text, false);
}

void TApplication::ShowException(const std::exception& error) {
  ShowException(platform::FromUtf8(error.what()));
}

void TApplication::ShowException(const std::u16string& message) {
  Box(message, true);
}

void TApplication::Box(const std::u16string& text, bool error) {
  if (BoxesToStdErr) {
    std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(Title).c_str(),
                 platform::ToUtf8(text).c_str());
    std::fflush(stderr);
    return;
  }
  NativeBox(text, error);
}

void RunGuarded(const TNotifyEvent& handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    if (TApplication* app = TApplication::Instance()) app->ShowException(e);
  } catch (...) {
    if (TApplication* app = TApplication::Instance()) app->ShowException(u"Unknown error");
  }
}

}  // namespace gui
