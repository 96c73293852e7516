#pragma once
// The GUI application object: the toolkit opened on the session's screen (or without one), the
// program's forms, the message loop, and the message boxes.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "gui/Forms.h"

namespace gui {

class TApplication {
 public:
  // Opens the GUI toolkit. `argv0` is the program's own path; nothing of its arguments reaches
  // the toolkit. Without a working screen the program still runs, with none (HasScreen).
  explicit TApplication(const char* argv0);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  ~TApplication();

  // The one application object of the process, or nothing.
  static TApplication* Instance();

  // A screen to show windows on.
  bool HasScreen() const;

  void Initialize();
  // When on, the main window itself owns the taskbar button.
  bool MainFormOnTaskBar = false;
  // Caption of message boxes.
  std::u16string Title = u"ZELPdfWriter";
  // With no screen to show a box on, boxes become lines on standard error so nothing waits on a
  // click that can never come.
  bool BoxesToStdErr = false;

  // Creates a form owned by the application; the first one created is the main window.
  template <class TF, class... Args>
  TF* CreateForm(Args&&... args) {
    auto form = std::make_unique<TF>(std::forward<Args>(args)...);
    TF* raw = form.get();
    AdoptForm(std::move(form));
    return raw;
  }
  TForm* MainForm() const { return mainForm_; }
  // Shows the main window and runs the message loop until it closes; returns at once without one.
  void Run();
  // Destroys the application's forms, newest first.
  void DestroyForms();

  void ShowMessage(const std::u16string& text);
  // The standard error box: the error's own message, an error icon and OK.
  void ShowException(const std::exception& error);
  void ShowException(const std::u16string& message);

  // The message loop's end, once the main window has closed.
  void MainFormClosed();

 private:
  static void SetInstance(TApplication* app);
  void AdoptForm(std::unique_ptr<TForm> form);
  void Box(const std::u16string& text, bool error);
  // The toolkit's own message box.
  void NativeBox(const std::u16string& text, bool error);

  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
};

}  // namespace gui
