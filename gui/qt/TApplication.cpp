/*
 * A QApplication subclass that records itself in one global pointer, read by ProcessMessages,
 * ShowMessage and ShowHandlerError, which without it do nothing or print to standard error. It
 * owns the forms it adopts, the first being the main one, and its notify turns an error escaping
 * any event handler into an error box and quits once the main form accepts a close.
 */
#include "gui/qt/TApplication.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "gui/Gui.h"

namespace {
TApplication* gInstance = nullptr;  // the Qt application is a process singleton already
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  gInstance = this;
  // Closing the last window does not quit; notify quits when the main form closes.
  setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  // Forms go in the destructor body, before the QApplication base is destroyed.
  DestroyForms();
  gInstance = nullptr;
}

TApplication* TApplication::Instance() {
  return gInstance;
}

std::string TApplication::PlatformsToTry(bool sessionNamesADisplay) {
  QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
  if (platforms.isEmpty() && sessionNamesADisplay) {
#ifdef _WIN32
    platforms = "windows";
#else
    platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
#endif
  }
  // Off Windows, with no setting, a display and WAYLAND_DISPLAY set, this gives
  // "wayland;xcb;offscreen"; with no display, "offscreen".
  if (!platforms.split(';').contains("offscreen")) {
    platforms += platforms.isEmpty() ? "offscreen" : ";offscreen";
  }
  return platforms.toStdString();
}

void TApplication::QuietToolkit() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only fatal messages are printed, then the process aborts; all others are dropped.
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
  });
}

bool TApplication::HasScreen() const {
  const QString name = platformName();
  return name != QStringLiteral("offscreen") && name != QStringLiteral("minimal");
}

void TApplication::Initialize() {
  setApplicationName(Title);
}

void TApplication::AdoptForm(std::unique_ptr<QWidget> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (!mainForm_) return;
  mainForm_->show();
  // Showing may close the form, and then the event loop is not entered.
  if (mainForm_ && mainForm_->isVisible()) exec();
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const bool handled = QApplication::notify(receiver, event);
    // isAccepted is read after the form's close handler, so a refused close does not quit.
    if (event->type() == QEvent::Close && receiver == mainForm_ && event->isAccepted()) quit();
    return handled;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(QStringLiteral("Unknown error"));
  }
  return false;
}

void TApplication::ShowMessage(const QString& text) {
  Box(text, false);
}

void TApplication::ShowException(const std::exception& error) {
  ShowException(QString::fromUtf8(error.what()));
}

void TApplication::ShowException(const QString& message) {
  Box(message, true);
}

void TApplication::Box(const QString& text, bool error) {
  // With BoxesToStdErr nothing modal opens; the title and text go to standard error.
  if (BoxesToStdErr) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(Title), qPrintable(text));
    return;
  }
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, Title, text,
                  QMessageBox::Ok);
  box.exec();
}

void ShowHandlerError(const char* message) {
  if (gInstance) gInstance->ShowException(QString::fromUtf8(message));
}

namespace gui {

void ProcessMessages() {
  if (gInstance) QCoreApplication::processEvents();
}

void QueueOnGuiThread(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  }
}

void ShowMessage(const std::u16string& text) {
  const QString q = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  if (gInstance) {
    gInstance->ShowMessage(q);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(q));
  }
}

}  // namespace gui
