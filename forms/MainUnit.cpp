#include "forms/MainUnit.h"

#include <algorithm>

#include "gui/Gui.h"
#include "job/ClientConversion.h"
#include "job/PipThreadUnit.h"
#include "job/ProgramPlaces.h"
#include "job/PsTitle.h"
#include "job/ShellLaunch.h"
#include "job/TIniSettings.h"
#include "job/TPsToPdfUnit.h"
#include "platform/ExePath.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "record/Blank.h"
#include "record/MomeryMap.h"
#include "record/StatusLine.h"

namespace {

constexpr int kClientWidth = 378;
constexpr int kClientHeight = 254;
constexpr int kBannerHeight = 105;
constexpr int kChoicesHeight = 81;
constexpr int kStatusHeight = 19;

}  // namespace

TMainFrm::TMainFrm(TPsToPDF& converter, TSettings& settings, TshareDataClass& requestMap)
    : gui::TForm(gui::TFormKind::MainWindow, u"ZEL PDF Writer", kClientWidth, kClientHeight),
      PsToPdf(converter),
      IniSettings(settings),
      RequestMap(requestMap) {
  Timer = Make<gui::TTimer>(500);
  Timer->OnTimer = [this] { TimerTimer(); };
  Timer->Start();
  TopTimer = Make<gui::TTimer>(1000);
  TopTimer->OnTimer = [this] { TopTimerTimer(); };

  SaveDlg = Make<gui::TSaveDialog>(u"*.PDF", u"*.PDF");
  CenterOnScreen();
}

// The window's controls are made when it is about to appear, once its job is in: until then only
// the intake dialog is on the screen, and it comes up without waiting for them.
void TMainFrm::BuildControls() {
  if (Image1) return;
  Image1 = Make<gui::TImage>();
  Image1->OnClick = [this] { Image1Click(); };

  Label3 = Make<gui::TLabel>();
  Label3->SetCaption(HomePageAddress);
  Label3->SetBounds(275, 8, 95, 13);
  Label3->ShowAsLink();
  Label3->OnClick = [this] { Label3Click(); };

  Panel1 = Make<gui::TPanel>();
  Label1 = Make<gui::TLabel>(Panel1);
  Label1->SetCaption(u"Save As:");
  Label1->SetPosition(80, 20);
  SaveToComBox = Make<gui::TComboBox>(Panel1);
  SaveToComBox->SetBounds(160, 17, 194, 21);
  SaveToComBox->OnChange = [this] { SaveToComBoxChange(); };
  Label2 = Make<gui::TLabel>(Panel1);
  Label2->SetCaption(u"After Process:");
  Label2->SetPosition(54, 49);
  PdfOprComBox = Make<gui::TComboBox>(Panel1);
  PdfOprComBox->SetBounds(160, 44, 194, 21);
  PdfOprComBox->Add(u"Open PDF");
  PdfOprComBox->Add(u"Do Nothing");
  PdfOprComBox->OnChange = [this] { PdfOprComBoxChange(); };

  Panel2 = Make<gui::TPanel>();
  CreatPdfBtn = Make<gui::TButton>(u"Create PDF", Panel2);
  CreatPdfBtn->SetBounds(184, 13, 75, 25);
  CreatPdfBtn->SetDefault(true);
  CreatPdfBtn->OnClick = [this] { CreatPdfBtnClick(); };
  Button1 = Make<gui::TButton>(u"Cancel", Panel2);
  Button1->SetBounds(279, 13, 75, 25);
  Button1->OnClick = [this] { Button1Click(); };

  StatusBar1 = Make<gui::TStatusBar>();

  OnResize = [this] { LayOut(); };
  LayOut();
}

TMainFrm::~TMainFrm() {
  // An end queued after this window has gone finds nobody to carry it out.
  mailbox_->Owner = nullptr;
}

// The banner and the choices at the top, the status bar at the bottom, the buttons in between.
void TMainFrm::LayOut() {
  const int width = ClientWidth(), height = ClientHeight();
  Image1->SetBounds(0, 0, width, kBannerHeight);
  int top = kBannerHeight;
  if (Panel1->Visible()) {
    Panel1->SetBounds(0, top, width, kChoicesHeight);
    top += kChoicesHeight;
  }
  StatusBar1->SetBounds(0, height - kStatusHeight, width, kStatusHeight);
  Panel2->SetBounds(0, top, width, std::max(0, height - kStatusHeight - top));
}

void TMainFrm::Showing() {
  FormShow();
}

bool TMainFrm::Closing() {
  FormClose();
  return true;
}

std::u16string TMainFrm::SaveToFolder() const {
  return ProgramPlaces().PdfOutFolder;
}

void TMainFrm::LoadChoices() {
  SaveToComBox->Clear();
  SaveToComBox->Add(u"Ask When Creating PDF");
  SaveToComBox->Add(u"Save To: " + SaveToFolder());
  const auto select = [](gui::TComboBox* list, int32_t index) {
    list->SetItemIndex(index >= 0 && index < list->Count() ? index : -1);
  };
  select(SaveToComBox, IniSettings.FileOutPutIdx());
  select(PdfOprComBox, IniSettings.PdfOutOpr());
}

void TMainFrm::FormShow() {
  // The choices come from the settings already read, so they are the same loaded after the job.
  const bool received = ReadPrintJob(this, PsPath, PsTitle);
  BuildControls();
  LoadChoices();
  if (!received) {
    CreatPdfBtn->SetEnabled(false);
    return;
  }
  if (GetShareRequest(RequestMap)) {
    // A client asked for this job meanwhile: convert to its destination without the user.
    Panel1->SetVisible(false);
    SetWindowHeight(200);
    LayOut();
    Minimize();
    const PSharedData request = GetShareRequest(RequestMap);
    const std::u16string destination = request ? SlotText(request->DocDesPath) : std::u16string();
    clientDestination_ = destination;
    clientBefore_ = platform::FileStampOf(destination);
    StartConversion(u"", destination, u"");
  } else {
    CreatPdfBtn->SetEnabled(true);
  }
  TopTimer->Start();
  TopTimerTime = 0;
}

std::u16string TMainFrm::ChooseOutputFile() {
  if (SaveToComBox->ItemIndex() == 0) {
    if (!SaveDlg->Execute()) return u"";
    return ChangeExtKeepPath(SaveDlg->FileName, u".pdf");
  }
  const std::u16string output = SaveToFolder() + PsTitle + u".pdf";
  // An installed copy's folder is in the user's home, where nobody made it beforehand.
  MakeUserFolderFor(output);
  return output;
}

void TMainFrm::StartConversion(const std::u16string& input, const std::u16string& output,
                               const std::u16string& switches) {
  // Raised on the worker thread: the end is carried out on the GUI thread, as a queued call.
  PsToPdf.OnTerminated = [mailbox = mailbox_](TDosCommand*) {
    ++mailbox->Pending;
    gui::QueueOnGuiThread([mailbox] {
      if (mailbox->Owner) mailbox->Owner->DeliverTerminations(/*waitForWorker=*/false);
    });
  };
  try {
    const std::u16string gsSwitches = IsBlank(switches) ? DefaultGsSwitches : switches;
    const std::u16string in = IsBlank(input) ? PsPath : input;
    PsTitle = ReadPsTitle(in, 1024);
    const std::u16string out = IsBlank(output) ? ChooseOutputFile() : output;
    if (PsToPdf.Convert(in, out, gsSwitches)) {
      CreatPdfBtn->SetEnabled(false);
    } else if (!PsToPdf.FailureText.empty()) {
      StatusBar1->SetText(PsToPdf.FailureText);
    }
  } catch (...) {
    gui::ShowMessage(u"Convert PDF Failed");
  }
}

std::u16string TMainFrm::StatusLine(const std::u16string& lastLine) {
  return u"Processing :" + StatusLineCut(lastLine);
}

void TMainFrm::TimerTimer() {
  // While the job comes in the window has no controls yet, and no conversion has started.
  if (!StatusBar1) return;
  const auto [count, last] = PsToPdf.Lines().CountAndLast();
  if (count >= 2) StatusBar1->SetText(StatusLine(last));
  const TRunState state = PsToPdf.State();
  if (state == TRunState::FailedToStart) StatusBar1->SetText(PsToPdf.StartError());
  // Nobody can press Cancel on the hidden window of a client's job: a conversion that never got
  // under way ends it, as it ends the unattended path.
  const bool clientJobLost = clientDestination_ && state == TRunState::FailedToStart;
  if (!PsToPdf.IsRunning() || clientJobLost) {
    DeliverTerminations(/*waitForWorker=*/true);
    Close();
  }
}

void TMainFrm::TopTimerTimer() {
  if (TopTimerTime >= 1) TopTimer->Stop();
  BringToFront();
  ++TopTimerTime;
}

void TMainFrm::Button1Click() {
  PsToPdf.StopConvert();
  Close();
}

void TMainFrm::CreatPdfBtnClick() {
  StartConversion(u"", u"", u"");
}

void TMainFrm::FormClose() {
  // An end raised just before closing still opens the PDF the user asked for.
  DeliverTerminations(/*waitForWorker=*/!PsToPdf.IsRunning());
  if (clientDestination_) {
    FinishClientConversion(PsToPdf, PsPath, *clientDestination_, clientBefore_);
  }
  DeleteSpoolFile(GetInputPsFilePath());
}

void TMainFrm::SaveToComBoxChange() {
  IniSettings.SetFileOutPutIdx(SaveToComBox->ItemIndex());
  IniSettings.Save();
}

void TMainFrm::PdfOprComBoxChange() {
  IniSettings.SetPdfOutOpr(PdfOprComBox->ItemIndex());
  IniSettings.Save();
}

void TMainFrm::Image1Click() {
  OpenHomePage();
}

void TMainFrm::Label3Click() {
  OpenHomePage();
}

void TMainFrm::DeliverTerminations(bool waitForWorker) {
  if (waitForWorker) PsToPdf.WaitForWorker();
  while (mailbox_->Pending > 0) {
    --mailbox_->Pending;
    ConversionTerminated();
  }
}

void TMainFrm::ConversionTerminated() {
  if (!PsToPdf.StopedByUser && PdfOprComBox->ItemIndex() == 0 && !GetShareRequest(RequestMap)) {
    OpenDocument(PsToPdf.OutPDFFile);
  }
  CreatPdfBtn->SetEnabled(true);
}
