#include "forms/ProcessFrm.h"

#include <chrono>

#include "gui/Application.h"
#include "gui/Gui.h"
#include "platform/Utf.h"

TtReadPipProcessFrm::TtReadPipProcessFrm()
    : gui::TForm(gui::TFormKind::Dialog, u"Prepare To Create PDF", 423, 84) {
  ProgressBar = Make<gui::TProgressBar>();
  ProgressBar->SetBounds(18, 16, 379, 17);
  ProgressBar->SetMax(200);
  ProgressBar->SetPosition(0);

  Label1 = Make<gui::TLabel>();
  Label1->SetBounds(24, 40, 167, 13);

  Button1 = Make<gui::TButton>(u"Cancel");
  Button1->SetBounds(312, 52, 85, 22);
  Button1->OnClick = [this] { Button1Click(); };

  Timer = Make<gui::TTimer>(300);
  Timer->OnTimer = [this] { TimerTimer(); };
  StartReadPipTimer = Make<gui::TTimer>(200);
  StartReadPipTimer->OnTimer = [this] { StartReadPipTimerTimer(); };

  CenterOnScreen();
  Timer->Start();
  FormCreate();
}

TtReadPipProcessFrm::~TtReadPipProcessFrm() = default;

void TtReadPipProcessFrm::FormCreate() {
  PipReadThread = std::make_unique<TPipReadThread>();
  // The copy runs on the GUI thread: its timers and Cancel are served between blocks, at most
  // every 10 ms (asking the queue after every 1 KB block would cost a third of the copy's time;
  // 10 ms is well below what anyone sees of the dialog's 300 ms ticks or feels of a click).
  PipReadThread->OnProgress = gui::ProcessMessagesEvery(std::chrono::milliseconds(10));
}

void TtReadPipProcessFrm::FormActivate() {
  StartReadPipTimer->Start();
}

bool TtReadPipProcessFrm::Closing() {
  // The close box of a modal dialog only sets its modal result; the dialog's loop hides it.
  CloseModal();
  return false;
}

void TtReadPipProcessFrm::StartReadPipTimerTimer() {
  StartReadPipTimer->Stop();
  StopedByUeser = false;
  try {
    PipReadThread->Execute();
  } catch (...) {
    // With no screen nobody can press Cancel: waiting for it would hang the job for ever.
    if (const gui::TApplication* app = gui::TApplication::Instance(); app && app->BoxesToStdErr) {
      StopedByUeser = true;
      CloseModal();
    }
    throw;
  }
  PsPath = PipReadThread->GetPsPath();
  pstitle = platform::FromUtf8(PipReadThread->PsTitle);
  CloseModal();
}

void TtReadPipProcessFrm::TimerTimer() {
  if (StopedByUeser) {
    CloseModal();
    SetCaption(u"onclosed");
  }
  if (PipReadThread) {
    Label1->SetCaption(u"Loading: " +
                       platform::FromUtf8(std::to_string(PipReadThread->ReadedSize() / 1024)) +
                       u"KB");
  }
  int position = ProgressBar->Position() + 10;
  if (position >= ProgressBar->Max()) position = 0;
  ProgressBar->SetPosition(position);
}

void TtReadPipProcessFrm::Button1Click() {
  PipReadThread->StopPrinter();
  StopedByUeser = true;
  // The copy goes on to read one more block, and a slow port may keep it waiting there with no
  // timer tick to show the dialog is closing: the caption changes now, before that read.
  SetCaption(u"onclosed");
}

int TtReadPipProcessFrm::ShowModal() {
  ModalResult = mrNone;
  SetModal(true);
  Show();
  Activate();
  // The dialog is the program's active form from here on, whichever window of the desktop has the
  // keyboard: a print job started in the background must not wait for the user to click it.
  FormActivate();
  while (ModalResult == mrNone) gui::WaitForMessages();
  Hide();
  return ModalResult;
}
