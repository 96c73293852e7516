#pragma once
// The GUI application object: message loop, forms, message boxes, and the standard error box for
// an error that escapes an event handler.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Shows the standard error box for an error that escaped an event handler.
void ShowHandlerError(const char* message);

// Wraps an event handler (taking no arguments) so that an error escaping it is shown in the
// standard error box before it can unwind through the GUI library's own code, which is not written
// for that.
template <class F>
auto Guarded(F handler) {
  return [handler = std::move(handler)]() {
    try {
      handler();
    } catch (const std::exception& e) {
      ShowHandlerError(e.what());
    } catch (...) {
      ShowHandlerError("Unknown error");
    }
  };
}

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The one application object of the process, or nothing.
  static TApplication* Instance();

  // The GUI platforms to try, in order, for the "-platform" switch: what QT_QPA_PLATFORM asks for,
  // else the session's own (Wayland or X11 where the session names a display); always ending in
  // the off-screen one, so a display that cannot be opened means no screen, never an abort.
  static std::string PlatformsToTry(bool sessionNamesADisplay);
  // Keeps the toolkit's own diagnostics off standard error, which carries the program's messages
  // only (a printer's log collects it for every job). Call before the application is made.
  static void QuietToolkit();
  // A screen to show windows on: a platform other than the off-screen or minimal one was opened.
  bool HasScreen() const;

  void Initialize();
  // When on, the main window itself owns the taskbar button.
  bool MainFormOnTaskBar = false;
  // Caption of message boxes.
  QString Title = QStringLiteral("ZELPdfWriter");
  // With no screen to show a box on, boxes become lines on standard error so nothing waits on a
  // click that can never come.
  bool BoxesToStdErr = false;

  // Creates a form owned by the application; the first one created is the main window.
  template <class TForm, class... Args>
  TForm* CreateForm(Args&&... args) {
    auto form = std::make_unique<TForm>(std::forward<Args>(args)...);
    TForm* raw = form.get();
    AdoptForm(std::move(form));
    return raw;
  }
  QWidget* MainForm() const { return mainForm_; }
  // Shows the main window and runs the message loop until it closes; returns at once without one.
  void Run();
  // Destroys the application's forms, newest first.
  void DestroyForms();

  void ShowMessage(const QString& text);
  // The standard error box: the error's own message, an error icon and OK.
  void ShowException(const std::exception& error);
  void ShowException(const QString& message);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void AdoptForm(std::unique_ptr<QWidget> form);
  void Box(const QString& text, bool error);

  std::vector<std::unique_ptr<QWidget>> forms_;
  QPointer<QWidget> mainForm_;
};
