// The application object over QApplication.
#include "gui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "gui/Gui.h"
#include "gui/qt/Toolkit.h"
#include "platform/Display.h"
#include "platform/Utf.h"

namespace gui {

namespace {

QString Q(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// An error that escapes an event handler Qt calls directly is shown, not let through Qt's own
// code, which is not written for it.
class TQtApplication : public QApplication {
 public:
  TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      if (TApplication* app = TApplication::Instance()) app->ShowException(e);
    } catch (...) {
      if (TApplication* app = TApplication::Instance()) app->ShowException(u"Unknown error");
    }
    return false;
  }
};

}  // namespace

std::string PlatformsToTry(bool sessionNamesADisplay) {
  QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
  if (platforms.isEmpty() && sessionNamesADisplay) {
#ifdef _WIN32
    platforms = "windows";
#else
    platforms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb";
#endif
  }
  if (!platforms.split(';').contains("offscreen")) {
    platforms += platforms.isEmpty() ? "offscreen" : ";offscreen";
  }
  return platforms.toStdString();
}

void QuietToolkit() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
  });
}

struct TApplication::TImpl {
  // QApplication keeps references to these for its whole life.
  int Argc = 3;
  std::string Arg0, Switch = "-platform", Platforms;
  char* Argv[4] = {};
  std::unique_ptr<TQtApplication> App;
};

TApplication::TApplication(const char* argv0) : impl_(std::make_unique<TImpl>()) {
  QuietToolkit();
  SetInstance(this);
  // With no display named and no platform asked for, nothing can be shown: the toolkit is not
  // started at all (loading it would be most of an unattended job's own time).
  const bool displayNamed = platform::HasDisplay();
  if (!displayNamed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  // Only the platforms to try reach the toolkit (which would obey "-platform offscreen" and
  // others among the program's arguments), always ending in the off-screen one, so a display that
  // cannot be opened means no screen, never an abort.
  impl_->Arg0 = argv0 ? argv0 : "ZELPdfWriter";
  impl_->Platforms = PlatformsToTry(displayNamed);
  impl_->Argv[0] = impl_->Arg0.data();
  impl_->Argv[1] = impl_->Switch.data();
  impl_->Argv[2] = impl_->Platforms.data();
  impl_->App = std::make_unique<TQtApplication>(impl_->Argc, impl_->Argv);
  impl_->App->setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  DestroyForms();
  SetInstance(nullptr);
}

bool TApplication::HasScreen() const {
  if (!impl_->App) return false;
  const QString name = QGuiApplication::platformName();
  return name != QStringLiteral("offscreen") && name != QStringLiteral("minimal");
}

void TApplication::Initialize() {
  if (impl_->App) QCoreApplication::setApplicationName(Q(Title));
}

void TApplication::Run() {
  if (!mainForm_ || !impl_->App) return;
  mainForm_->Show();
  if (mainForm_ && mainForm_->Visible()) impl_->App->exec();
}

void TApplication::MainFormClosed() {
  QCoreApplication::quit();
}

void TApplication::NativeBox(const std::u16string& text, bool error) {
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, Q(Title), Q(text),
                  QMessageBox::Ok);
  box.exec();
}

void ProcessMessages() {
  if (TApplication::Instance() && QCoreApplication::instance()) QCoreApplication::processEvents();
}

void WaitForMessages() {
  if (TApplication::Instance() && QCoreApplication::instance()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void QueueOnGuiThread(std::function<void()> call) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
  }
}

void ShowMessage(const std::u16string& text) {
  if (TApplication* app = TApplication::Instance()) {
    app->ShowMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", platform::ToUtf8(text).c_str());
  }
}

}  // namespace gui
