#include "forms/MainUnit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <thread>

#include "gui/Gui.h"
#include "gui/qt/FormStyle.h"
#include "gui/qt/TApplication.h"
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

QString Q(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string U(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                        static_cast<std::size_t>(s.size()));
}

constexpr int kClientWidth = 378;
constexpr int kClientHeight = 254;
constexpr int kBannerHeight = 105;
constexpr int kChoicesHeight = 81;
constexpr int kStatusHeight = 19;

}  // namespace

TMainFrm::TMainFrm(TPsToPDF& converter, TSettings& settings, TshareDataClass& requestMap)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      PsToPdf(converter),
      IniSettings(settings),
      RequestMap(requestMap) {
  setObjectName("MainFrm");
  setWindowTitle(QStringLiteral("ZEL PDF Writer"));
  setFixedSize(kClientWidth, kClientHeight);
  ApplyFormStyle(this);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);

  Label3 = new QLabel(Q(HomePageAddress), this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(275, 8, 95, 13);
  QFont link = this->font();
  link.setUnderline(true);
  Label3->setFont(link);
  Label3->setStyleSheet(QStringLiteral("color: blue"));
  Label3->setCursor(Qt::PointingHandCursor);
  Label3->installEventFilter(this);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Label1 = new QLabel(QStringLiteral("Save As:"), Panel1);
  Label1->setObjectName("Label1");
  Label1->move(80, 20);
  Label1->adjustSize();
  SaveToComBox = new QComboBox(Panel1);
  SaveToComBox->setObjectName("SaveToComBox");
  SaveToComBox->setGeometry(160, 17, 194, 21);
  connect(SaveToComBox, &QComboBox::activated, this, Guarded([this] { SaveToComBoxChange(); }));
  Label2 = new QLabel(QStringLiteral("After Process:"), Panel1);
  Label2->setObjectName("Label2");
  Label2->move(54, 49);
  Label2->adjustSize();
  PdfOprComBox = new QComboBox(Panel1);
  PdfOprComBox->setObjectName("PdfOprComBox");
  PdfOprComBox->setGeometry(160, 44, 194, 21);
  PdfOprComBox->addItems({QStringLiteral("Open PDF"), QStringLiteral("Do Nothing")});
  connect(PdfOprComBox, &QComboBox::activated, this, Guarded([this] { PdfOprComBoxChange(); }));

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  CreatPdfBtn = new QPushButton(QStringLiteral("Create PDF"), Panel2);
  CreatPdfBtn->setObjectName("CreatPdfBtn");
  CreatPdfBtn->setGeometry(184, 13, 75, 25);
  CreatPdfBtn->setDefault(true);
  CreatPdfBtn->setAutoDefault(true);
  connect(CreatPdfBtn, &QPushButton::clicked, this, Guarded([this] { CreatPdfBtnClick(); }));
  Button1 = new QPushButton(QStringLiteral("Cancel"), Panel2);
  Button1->setObjectName("Button1");
  Button1->setGeometry(279, 13, 75, 25);
  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);

  Timer = new QTimer(this);
  Timer->setInterval(500);
  connect(Timer, &QTimer::timeout, this, Guarded([this] { TimerTimer(); }));
  Timer->start();
  TopTimer = new QTimer(this);
  TopTimer->setInterval(1000);
  connect(TopTimer, &QTimer::timeout, this, Guarded([this] { TopTimerTimer(); }));

  SaveDlg = new QFileDialog(this);
  SaveDlg->setObjectName("SaveDlg");
  SaveDlg->setAcceptMode(QFileDialog::AcceptSave);
  SaveDlg->setNameFilter(QStringLiteral("*.PDF (*.PDF)"));
  SaveDlg->setOption(QFileDialog::DontConfirmOverwrite, true);
  SaveDlg->setOption(QFileDialog::DontUseNativeDialog, true);

  LayOut();
  CenterOnScreen(this);
}

TMainFrm::~TMainFrm() {
  // An end queued after this window has gone finds nobody to carry it out.
  mailbox_->Owner = nullptr;
}

// The banner and the choices at the top, the status bar at the bottom, the buttons in between.
void TMainFrm::LayOut() {
  Image1->setGeometry(0, 0, width(), kBannerHeight);
  int top = kBannerHeight;
  if (!Panel1->isHidden()) {
    Panel1->setGeometry(0, top, width(), kChoicesHeight);
    top += kChoicesHeight;
  }
  StatusBar1->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
  Panel2->setGeometry(0, top, width(), std::max(0, height() - kStatusHeight - top));
}

void TMainFrm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// Enter presses the focused button, or else the default one, as on any form of the home platform
// (Qt keeps default buttons to dialogs).
void TMainFrm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (!button) button = CreatPdfBtn;
    if (button->isEnabled()) button->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == Image1) Guarded([this] { Image1Click(); })();
    if (watched == Label3) Guarded([this] { Label3Click(); })();
  }
  return QWidget::eventFilter(watched, event);
}

// The window shows only after its show handler has run, so the intake dialog comes first and
// alone; a window closed meanwhile (the intake was cancelled) never appears.
void TMainFrm::setVisible(bool visible) {
  if (visible && !shownOnce_) {
    shownOnce_ = true;
    Guarded([this] { FormShow(); })();
    if (closed_) return;
  }
  QWidget::setVisible(visible);
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  Guarded([this] { FormClose(); })();
  closed_ = true;
  event->accept();
}

std::u16string TMainFrm::SaveToFolder() const {
  return ProgramPlaces().PdfOutFolder;
}

void TMainFrm::LoadChoices() {
  SaveToComBox->clear();
  SaveToComBox->addItem(QStringLiteral("Ask When Creating PDF"));
  SaveToComBox->addItem(QStringLiteral("Save To: ") + Q(SaveToFolder()));
  const auto select = [](QComboBox* list, int32_t index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  };
  select(SaveToComBox, IniSettings.FileOutPutIdx());
  select(PdfOprComBox, IniSettings.PdfOutOpr());
}

void TMainFrm::FormShow() {
  LoadChoices();
  if (!ReadPrintJob(this, PsPath, PsTitle)) {
    CreatPdfBtn->setEnabled(false);
    return;
  }
  if (GetShareRequest(RequestMap)) {
    // A client asked for this job meanwhile: convert to its destination without the user.
    Panel1->hide();
    const int frame = frameGeometry().height() - geometry().height();
    setFixedHeight(200 - frame);
    LayOut();
    setWindowState(windowState() | Qt::WindowMinimized);
    const PSharedData request = GetShareRequest(RequestMap);
    const std::u16string destination = request ? SlotText(request->DocDesPath) : std::u16string();
    clientDestination_ = destination;
    clientBefore_ = platform::FileStampOf(destination);
    StartConversion(u"", destination, u"");
  } else {
    CreatPdfBtn->setEnabled(true);
  }
  TopTimer->start();
  TopTimerTime = 0;
}

std::u16string TMainFrm::ChooseOutputFile() {
  if (SaveToComBox->currentIndex() == 0) {
    if (SaveDlg->exec() != QDialog::Accepted || SaveDlg->selectedFiles().isEmpty()) return u"";
    return ChangeExtKeepPath(U(SaveDlg->selectedFiles().front()), u".pdf");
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
      CreatPdfBtn->setEnabled(false);
    } else if (!PsToPdf.FailureText.empty()) {
      StatusPanel->setText(Q(PsToPdf.FailureText));
    }
  } catch (...) {
    gui::ShowMessage(u"Convert PDF Failed");
  }
}

QString TMainFrm::StatusLine(const std::u16string& lastLine) {
  return QStringLiteral("Processing :") + Q(StatusLineCut(lastLine));
}

void TMainFrm::TimerTimer() {
  const auto [count, last] = PsToPdf.Lines().CountAndLast();
  if (count >= 2) StatusPanel->setText(StatusLine(last));
  const TRunState state = PsToPdf.State();
  if (state == TRunState::FailedToStart) StatusPanel->setText(Q(PsToPdf.StartError()));
  // Nobody can press Cancel on the hidden window of a client's job: a conversion that never got
  // under way ends it, as it ends the unattended path.
  const bool clientJobLost = clientDestination_ && state == TRunState::FailedToStart;
  if (!PsToPdf.IsRunning() || clientJobLost) {
    DeliverTerminations(/*waitForWorker=*/true);
    close();
  }
}

void TMainFrm::TopTimerTimer() {
  if (TopTimerTime >= 1) TopTimer->stop();
  raise();
  ++TopTimerTime;
}

void TMainFrm::Button1Click() {
  PsToPdf.StopConvert();
  close();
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
  IniSettings.SetFileOutPutIdx(SaveToComBox->currentIndex());
  IniSettings.Save();
}

void TMainFrm::PdfOprComBoxChange() {
  IniSettings.SetPdfOutOpr(PdfOprComBox->currentIndex());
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
  if (!PsToPdf.StopedByUser && PdfOprComBox->currentIndex() == 0 && !GetShareRequest(RequestMap)) {
    OpenDocument(PsToPdf.OutPDFFile);
  }
  CreatPdfBtn->setEnabled(true);
}
