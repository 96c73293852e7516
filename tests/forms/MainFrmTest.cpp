// The main window, shown for real (offscreen) with a job on standard input and the real
// Ghostscript behind it.
#include "forms/MainUnit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <thread>

#include "gui/Gui.h"
#include "job/GetGsExePath.h"
#include "job/ShellLaunch.h"
#include "job/TIniSettings.h"
#include "job/TPsToPdfUnit.h"
#include "platform/ExePath.h"
#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/Gui.h"
#include "tests/support/Jobs.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"
#include "tests/support/StdinJob.h"

namespace {

using namespace std::chrono_literals;
using platform::FromUtf8;
using platform::ToUtf8;

// Each test gets its own TMPDIR, an xdg-open that only appends its argument to tools/opened, and a
// PDFOut folder beside the test executable. The converter and settings are built the way the
// program builds them.
class MainFrmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    // An opener of our own, in front of the real search path (Ghostscript stays reachable).
    WriteFileBytes(tools / "xdg-open", "#!/bin/sh\necho \"$1\" >> '" + (tools / "opened") + "'\n");
    ::chmod((tools / "xdg-open").c_str(), 0755);
    savedPath = std::getenv("PATH");
    ::setenv("PATH", (tools.Path() + ":" + savedPath).c_str(), 1);
    NewConverter();
    // Settings are read from the test's own folder; the window reads its choices from this object.
    IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
    // The folder path is joined to "PDFOut" with no separator, so ExecutableFolder must already
    // end in one. The combo text checked in LooksAsDesigned ends in "/".
    pdfOut = ToUtf8(platform::ExecutableFolder()) + "PDFOut";
    std::filesystem::create_directory(pdfOut);
  }
  void TearDown() override {
    // The objects that use the folders are released before PDFOut is removed and PATH and TMPDIR
    // are put back.
    IniSettings.reset();
    PsToPdf.reset();
    std::filesystem::remove_all(pdfOut);
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("TMPDIR");
  }
  // This must run before a TMainFrm is built, because the window takes the TSettings object and
  // reloading is what makes the new indexes count. The file uses LF line ends.
  void Choose(int saveTo, int pdfOpr) {
    WriteFileBytes(tmp / "ZelPDFWriter.ini", "[Settings]\nSaveAsIdx=" + std::to_string(saveTo) +
                                                 "\nPdfOutOprIdx=" + std::to_string(pdfOpr) + "\n");
    IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
  }
  // The program's objects the window works with, as the program makes them.
  void NewConverter() {
    // SaveDialogNamesEndInPdf makes a new converter after each case, so every window starts with
    // one in State NotStarted.
    PsToPdf = std::make_unique<TPsToPDF>(locator);
    // Failure texts go to a real message box, where TBoxWatcher can read them.
    PsToPdf->ShowMessage = [](const std::u16string& text) { gui::ShowMessage(text); };
  }
  std::string Opened() { return ReadFileBytes(tools / "opened"); }
  // The opener runs on its own; give it a moment to note its call.
  std::string OpenedEventually() {
    // Waits at most 3 s and then returns whatever is there, which may be empty.
    WaitUntil([&] { return !Opened().empty(); }, 3s);
    return Opened();
  }
  // Shows the window with `job` on standard input; a client posts its request for `destination`
  // while the job streams in (the GUI is frozen in the read meanwhile).
  void ShowWithRequestPostedDuringIntake(TMainFrm& w, const std::string& job,
                                         const std::string& destination,
                                         std::unique_ptr<platform::TSharedBlock>& request) {
    std::atomic<bool> go{false};
    // The job comes in two parts: the first 15 bytes, then the rest after 800 ms. The client
    // thread posts at 300 ms, so its request is in place while Show is still reading.
    TJobOnStdin input({{job.substr(0, 15), 800ms}, {job.substr(15), 0ms}}, &go);
    std::thread client([&] {
      std::this_thread::sleep_for(300ms);
      request = platform::TSharedBlock::CreateOrOpen(RequestMapName);
      // The destination goes into the DocDesPath slot of the block before go is raised.
      PutSlotText(static_cast<PSharedData>(request->Data())->DocDesPath, FromUtf8(destination));
      go = true;
    });
    w.Show();
    // request belongs to the caller, so the block stays open while the window converts the job.
    client.join();
  }
  bool ClosesWithin(TMainFrm& w, std::chrono::milliseconds t) {
    return WaitUntil([&] { return !w.Visible(); }, t);
  }

  TTempDir tmp, tools, out;
  std::string savedPath, pdfOut;
  TshareDataClass RequestMap{RequestMapName};
  TGsLocator locator;
  std::unique_ptr<TPsToPDF> PsToPdf;
  std::unique_ptr<TSettings> IniSettings;
};

TEST_F(MainFrmTest, LooksAsDesigned) {
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  EXPECT_EQ(w.Caption(), u"ZEL PDF Writer");
  // The four stacked parts fill the height exactly: 105 + 81 + 49 + 19 = 254.
  EXPECT_EQ(QtOf(w)->size(), QSize(378, 254));
  EXPECT_TRUE(QtOf(w)->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(QtOf(w)->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w.Image1->Bounds(), (gui::TRect{0, 0, 378, 105}));
  EXPECT_EQ(QtOf<QLabel>(w.Image1)->pixmap().size(), QSize(323, 112));
  EXPECT_TRUE(QtOf<QLabel>(w.Image1)->pixmap().hasAlphaChannel());
  EXPECT_EQ(w.Panel1->Bounds(), (gui::TRect{0, 105, 378, 81}));
  EXPECT_EQ(w.Panel2->Bounds(), (gui::TRect{0, 186, 378, 49}));
  EXPECT_EQ(w.StatusBar1->Bounds(), (gui::TRect{0, 235, 378, 19}));
  EXPECT_EQ(w.CreatPdfBtn->Bounds(), (gui::TRect{184, 13, 75, 25}));
  EXPECT_EQ(w.Button1->Bounds(), (gui::TRect{279, 13, 75, 25}));
  EXPECT_EQ(w.SaveToComBox->Bounds(), (gui::TRect{160, 17, 194, 21}));
  EXPECT_EQ(w.PdfOprComBox->Bounds(), (gui::TRect{160, 44, 194, 21}));
  EXPECT_TRUE(w.CreatPdfBtn->Default());
  EXPECT_EQ(QtText(w.SaveToComBox->Item(1)), "Save To: " + QString::fromStdString(pdfOut) + "/");
  EXPECT_EQ(QtText(w.Label3->Caption()),
            QString::fromUtf16(HomePageAddress.data(), HomePageAddress.size()));
  w.Close();
}

TEST_F(MainFrmTest, StatusLineCutsThreeCharactersFromEachEnd) {
  // Three characters come off each end, so "abcdefgh" keeps "de". Six characters or an empty
  // string leave only the prefix, with no error.
  EXPECT_EQ(TMainFrm::StatusLine(u"abcdefgh"), u"Processing :de");
  EXPECT_EQ(TMainFrm::StatusLine(u"abcdef"), u"Processing :");
  EXPECT_EQ(TMainFrm::StatusLine(u""), u"Processing :");
}

TEST_F(MainFrmTest, OutOfRangeChoicesSaveToTheFolderAndOpenNothing) {
  // Index 5 is outside both lists, so both boxes show -1. The run still saves to PDFOut and opens
  // nothing.
  Choose(5, 5);
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  EXPECT_EQ(w.SaveToComBox->ItemIndex(), -1);
  EXPECT_EQ(w.PdfOprComBox->ItemIndex(), -1);
  QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
  // The button is disabled as soon as the conversion starts.
  EXPECT_FALSE(w.CreatPdfBtn->Enabled());
  ASSERT_TRUE(ClosesWithin(w, 30s));
  EXPECT_EQ(PdfPageCount(pdfOut + "/QuarterlyReport_2024_Q1.pdf"), 3);
  EXPECT_EQ(Opened(), "");
  EXPECT_FALSE(std::filesystem::exists(ToUtf8(w.PsPath))) << "the spool file goes with the window";
  EXPECT_TRUE(JobFilesIn(tmp.Path()).empty()) << "and so does the reservation of its name";
}

TEST_F(MainFrmTest, OpenPdfChoiceOpensTheFinishedPdfBeforeTheWindowCloses) {
  Choose(1, 0);
  TJobOnStdin job(SlowJob("Opened Report", 2, 2000000));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
  ASSERT_TRUE(ClosesWithin(w, 30s));
  // The end that the worker raised was carried out before the window went.
  EXPECT_EQ(OpenedEventually(), pdfOut + "/OpenedReport.pdf\n");
  EXPECT_EQ(PdfPageCount(pdfOut + "/OpenedReport.pdf"), 1);
}

TEST_F(MainFrmTest, SaveDialogNamesEndInPdf) {
  Choose(0, 1);
  // The typed extension is replaced or added, and case does not count. In "notes 1.2 final"
  // everything from the last dot on, ".2 final", is taken as the extension, which gives "notes
  // 1.pdf".
  const std::pair<std::string, std::string> cases[] = {{"report", "report.pdf"},
                                                       {"report.txt", "report.pdf"},
                                                       {"report.PDF", "report.pdf"},
                                                       {"notes 1.2 final", "notes 1.pdf"}};
  for (const auto& [typed, written] : cases) {
    TJobOnStdin job(ReadFileBytes(SampleJobPath()));
    TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
    w.Show();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&, typed = typed] {
      auto* dialog = static_cast<QFileDialog*>(w.SaveDlg->Native());
      if (dialog && dialog->isVisible()) {
        // As a user does: go to the folder, type the name, press Enter.
        dialog->setDirectory(QString::fromStdString(out.Path()));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(typed));
        QTest::keyClick(name, Qt::Key_Return);
      }
    });
    // The timer answers the modal dialog every 20 ms, since mouseClick does not return while the
    // dialog's own event loop runs.
    answer.start(20);
    QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
    // The converter already holds the chosen path when the click returns.
    EXPECT_EQ(ToUtf8(PsToPdf->OutPDFFile), out / written);
    ASSERT_TRUE(ClosesWithin(w, 30s));
    EXPECT_EQ(PdfPageCount(out / written), 3) << typed;
    std::filesystem::remove(out / written);
    NewConverter();
  }
}

TEST_F(MainFrmTest, CancelledSaveDialogStartsNothing) {
  Choose(0, 1);
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = static_cast<QFileDialog*>(w.SaveDlg->Native());
    if (dialog && dialog->isVisible()) dialog->reject();
  });
  answer.start(20);
  QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
  EXPECT_TRUE(w.CreatPdfBtn->Enabled());
  // A cancelled dialog leaves the converter untouched, and the window stays open after 1.2 s.
  EXPECT_EQ(PsToPdf->State(), TRunState::NotStarted);
  Pump(1200ms);
  EXPECT_TRUE(w.Visible());
  w.Close();
}

TEST_F(MainFrmTest, WindowWaitsForTheUserAndPullsItselfToTheFrontTwice) {
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  EXPECT_TRUE(w.TopTimer->Enabled());
  // Afterwards the count of pulls to the front stops at 2 and its timer is off, while the window
  // itself stays open.
  Pump(3500ms);  // seven ticks of the window's timer, three seconds of the front timer
  EXPECT_TRUE(w.Visible()) << "no conversion started: the window stays";
  EXPECT_EQ(w.TopTimerTime, 2);
  EXPECT_FALSE(w.TopTimer->Enabled());
  EXPECT_TRUE(w.StatusBar1->Text().empty());
  w.Close();
}

TEST_F(MainFrmTest, FailedIntakeLeavesOnlyCancel) {
  // Twenty bytes are too few for intake to succeed. Create PDF stays disabled, the front timer
  // never runs, and only Cancel is left.
  TJobOnStdin job(std::string(20, 'x'));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.CreatPdfBtn->Enabled());
  Pump(1500ms);
  EXPECT_FALSE(w.TopTimer->Enabled());
  EXPECT_EQ(w.TopTimerTime, 0);
  QTest::mouseClick(QtOf(w.Button1), Qt::LeftButton);
  EXPECT_FALSE(w.Visible());
}

TEST_F(MainFrmTest, CancelDuringAConversionClosesAtOnceAndOpensNothing) {
  Choose(1, 0);
  TJobOnStdin job(SlowJob("Cancelled", 6));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
  // Waits until Ghostscript has printed at least two lines, so the conversion is truly under way
  // before Cancel.
  ASSERT_TRUE(WaitUntil([&] { return PsToPdf->Lines().Count() >= 2; }));
  // The status bar follows Ghostscript's output meanwhile.
  ASSERT_TRUE(WaitUntil(
      [&] { return QtText(w.StatusBar1->Text()).startsWith("Processing :king on step"); }));
  QTest::mouseClick(QtOf(w.Button1), Qt::LeftButton);
  EXPECT_FALSE(w.Visible());
  // After Cancel the worker still has to stop. WaitForWorker and the 600 ms pump let any pending
  // end run, and the check then shows that it opened nothing.
  ASSERT_TRUE(WaitUntil([&] { return !PsToPdf->IsRunning(); }, 30s));
  PsToPdf->WaitForWorker();
  Pump(600ms);
  EXPECT_EQ(Opened(), "");
}

TEST_F(MainFrmTest, RequestPostedDuringIntakeConvertsUnseenToItsDestination) {
  Choose(1, 0);
  const std::string destination = out / "requested by client.pdf";
  std::unique_ptr<platform::TSharedBlock> request;
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  ShowWithRequestPostedDuringIntake(w, ReadFileBytes(SampleJobPath()), destination, request);
  // With a request the window converts without the user: Panel1 is hidden and Panel2 moves up into
  // its place (186 − 81 = 105), in a 200-high window.
  EXPECT_TRUE(!w.Panel1->Visible());
  EXPECT_EQ(w.WindowHeight(), 200);
  EXPECT_TRUE(w.Minimized());
  EXPECT_EQ(w.Panel2->Bounds().Top, 105);
  // scripts/screenshots asks for a picture of the shrunken window, which is never on screen.
  if (const char* shots = std::getenv("ZEL_SCREENSHOT_DIR")) {
    QtOf(w)->grab().save(QString::fromLocal8Bit(shots) + "/main-window-200.png");
  }
  ASSERT_TRUE(ClosesWithin(w, 30s));
  EXPECT_EQ(PdfPageCount(destination), 3);
  // Open PDF is chosen, yet the client's destination is not opened.
  EXPECT_EQ(Opened(), "") << "a client's PDF is not opened";
}

// A client meets the same end whichever path took its job: for a job Ghostscript cannot read, the
// blank page it still writes is not left at the destination (as on the unattended path).
TEST_F(MainFrmTest, FailedJobOfARequestPostedDuringIntakeIsCleanedUpAsUnattended) {
  Choose(1, 0);
  const std::string destination = out / "requested.pdf";
  std::string garbage(5000, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131) ^ 0x5A);
  std::unique_ptr<platform::TSharedBlock> request;
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  ShowWithRequestPostedDuringIntake(w, "%!PS-Adobe-3.0\n" + garbage, destination, request);
  ASSERT_TRUE(ClosesWithin(w, 30s));
  // The run ended with a nonzero Ghostscript code, and both the blank PDF and the spool file are
  // gone.
  ASSERT_EQ(PsToPdf->State(), TRunState::Ended);
  EXPECT_NE(PsToPdf->ExitCode(), 0) << "Ghostscript failed on the job";
  EXPECT_FALSE(std::filesystem::exists(destination));
  EXPECT_EQ(JobFilesIn(tmp.Path()).size(), 0u);
  EXPECT_EQ(Opened(), "");
}

TEST_F(MainFrmTest, ChangingAChoiceWritesTheSettingsFileAtOnce) {
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  w.PdfOprComBox->SetFocus();
  // Each change writes the file at once and holds only the keys changed so far, in the order they
  // were changed, with CRLF line ends.
  QTest::keyClick(QtOf(w.PdfOprComBox), Qt::Key_Down);
  EXPECT_EQ(ReadFileBytes(tmp / "ZelPDFWriter.ini"), "[Settings]\r\nPdfOutOprIdx=1\r\n\r\n");
  QTest::keyClick(QtOf(w.SaveToComBox), Qt::Key_Down);
  EXPECT_EQ(ReadFileBytes(tmp / "ZelPDFWriter.ini"),
            "[Settings]\r\nPdfOutOprIdx=1\r\nSaveAsIdx=1\r\n\r\n");
  w.Close();
  // The next job starts with the changed choices.
  TJobOnStdin next(ReadFileBytes(SampleJobPath()));
  // The settings are read again, as a new job would read them, so the next window starts with
  // index 1 in both boxes.
  IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
  TMainFrm again(*PsToPdf, *IniSettings, RequestMap);
  again.Show();
  EXPECT_EQ(again.SaveToComBox->ItemIndex(), 1);
  EXPECT_EQ(again.PdfOprComBox->ItemIndex(), 1);
  again.Close();
}

TEST_F(MainFrmTest, MissingGhostscriptIsShownAndTheWindowStaysReady) {
  Choose(1, 1);
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.Show();
  ::setenv("PATH", tools.Path().c_str(), 1);
  TBoxWatcher boxes;
  QTest::mouseClick(QtOf(w.CreatPdfBtn), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.isEmpty(); }, 5s));
  EXPECT_EQ(boxes.Texts.front(), "Convert PDF Failed");
  EXPECT_EQ(w.StatusBar1->Text(), u"Ghostscript was not found");
  // After the failure the button is enabled again and the window stays, so the user can try once
  // more.
  EXPECT_TRUE(w.CreatPdfBtn->Enabled());
  Pump(700ms);
  EXPECT_TRUE(w.Visible());
  w.Close();
}

}  // namespace
