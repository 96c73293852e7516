#include "forms/ProcessFrm.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "gui/Gui.h"
#include "gui/qt/FormStyle.h"
#include "gui/qt/TApplication.h"
#include "platform/Utf.h"

TtReadPipProcessFrm::TtReadPipProcessFrm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("tReadPipProcessFrm");
  setWindowTitle(QStringLiteral("Prepare To Create PDF"));
  setFixedSize(423, 84);
  ApplyFormStyle(this);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setGeometry(18, 16, 379, 17);
  ProgressBar->setRange(0, 200);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(24, 40, 167, 13);

  Button1 = new QPushButton(QStringLiteral("Cancel"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(312, 52, 85, 22);
  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));

  Timer = new QTimer(this);
  Timer->setInterval(300);
  connect(Timer, &QTimer::timeout, this, Guarded([this] { TimerTimer(); }));
  StartReadPipTimer = new QTimer(this);
  StartReadPipTimer->setInterval(200);
  connect(StartReadPipTimer, &QTimer::timeout, this, Guarded([this] { StartReadPipTimerTimer(); }));

  CenterOnScreen(this);
  Timer->start();
  FormCreate();
}

TtReadPipProcessFrm::~TtReadPipProcessFrm() = default;

void TtReadPipProcessFrm::FormCreate() {
  PipReadThread = std::make_unique<TPipReadThread>();
  // The copy runs on the GUI thread: its timers and Cancel are served between blocks.
  PipReadThread->OnProgress = [] { gui::ProcessMessages(); };
}

void TtReadPipProcessFrm::FormActivate() {
  StartReadPipTimer->start();
}

void TtReadPipProcessFrm::closeEvent(QCloseEvent* event) {
  // The close box of a modal dialog only sets its modal result; the dialog's loop hides it.
  event->ignore();
  Close();
}

void TtReadPipProcessFrm::StartReadPipTimerTimer() {
  StartReadPipTimer->stop();
  StopedByUeser = false;
  try {
    PipReadThread->Execute();
  } catch (...) {
    // With no screen nobody can press Cancel: waiting for it would hang the job for ever.
    if (const TApplication* app = TApplication::Instance(); app && app->BoxesToStdErr) {
      StopedByUeser = true;
      Close();
    }
    throw;
  }
  PsPath = PipReadThread->GetPsPath();
  pstitle = platform::FromUtf8(PipReadThread->PsTitle);
  Close();
}

void TtReadPipProcessFrm::TimerTimer() {
  if (StopedByUeser) {
    Close();
    setWindowTitle(QStringLiteral("onclosed"));
  }
  if (PipReadThread) {
    Label1->setText(QStringLiteral("Loading: %1KB").arg(PipReadThread->ReadedSize() / 1024));
  }
  int position = ProgressBar->value() + 10;
  if (position >= ProgressBar->maximum()) position = 0;
  ProgressBar->setValue(position);
}

void TtReadPipProcessFrm::Button1Click() {
  PipReadThread->StopPrinter();
  StopedByUeser = true;
  // The copy goes on to read one more block, and a slow port may keep it waiting there with no
  // timer tick to show the dialog is closing: the caption changes now, before that read.
  setWindowTitle(QStringLiteral("onclosed"));
}

int TtReadPipProcessFrm::ShowModal() {
  ModalResult = mrNone;
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
  // The dialog is the program's active form from here on, whichever window of the desktop has the
  // keyboard: a print job started in the background must not wait for the user to click it.
  FormActivate();
  while (ModalResult == mrNone) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  hide();
  return ModalResult;
}
