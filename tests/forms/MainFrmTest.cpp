// The main window, shown for real (offscreen) with a job on standard input and the real
// Ghostscript behind it.
#include "forms/MainUnit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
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
    IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
    pdfOut = ToUtf8(platform::ExecutableFolder()) + "PDFOut";
    std::filesystem::create_directory(pdfOut);
  }
  void TearDown() override {
    IniSettings.reset();
    PsToPdf.reset();
    std::filesystem::remove_all(pdfOut);
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("TMPDIR");
  }
  void Choose(int saveTo, int pdfOpr) {
    WriteFileBytes(tmp / "ZelPDFWriter.ini", "[Settings]\nSaveAsIdx=" + std::to_string(saveTo) +
                                                 "\nPdfOutOprIdx=" + std::to_string(pdfOpr) + "\n");
    IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
  }
  // The program's objects the window works with, as the program makes them.
  void NewConverter() {
    PsToPdf = std::make_unique<TPsToPDF>(locator);
    PsToPdf->ShowMessage = [](const std::u16string& text) { gui::ShowMessage(text); };
  }
  std::string Opened() { return ReadFileBytes(tools / "opened"); }
  // The opener runs on its own; give it a moment to note its call.
  std::string OpenedEventually() {
    WaitUntil([&] { return !Opened().empty(); }, 3s);
    return Opened();
  }
  // Shows the window with `job` on standard input; a client posts its request for `destination`
  // while the job streams in (the GUI is frozen in the read meanwhile).
  void ShowWithRequestPostedDuringIntake(TMainFrm& w, const std::string& job,
                                         const std::string& destination,
                                         std::unique_ptr<platform::TSharedBlock>& request) {
    std::atomic<bool> go{false};
    TJobOnStdin input({{job.substr(0, 15), 800ms}, {job.substr(15), 0ms}}, &go);
    std::thread client([&] {
      std::this_thread::sleep_for(300ms);
      request = platform::TSharedBlock::CreateOrOpen(RequestMapName);
      PutSlotText(static_cast<PSharedData>(request->Data())->DocDesPath, FromUtf8(destination));
      go = true;
    });
    w.show();
    client.join();
  }
  bool ClosesWithin(TMainFrm& w, std::chrono::milliseconds t) {
    return WaitUntil([&] { return !w.isVisible(); }, t);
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
  w.show();
  EXPECT_EQ(w.windowTitle(), "ZEL PDF Writer");
  EXPECT_EQ(w.size(), QSize(378, 254));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w.Image1->geometry(), QRect(0, 0, 378, 105));
  EXPECT_EQ(w.Image1->pixmap().size(), QSize(323, 112));
  EXPECT_TRUE(w.Image1->pixmap().hasAlphaChannel());
  EXPECT_EQ(w.Panel1->geometry(), QRect(0, 105, 378, 81));
  EXPECT_EQ(w.Panel2->geometry(), QRect(0, 186, 378, 49));
  EXPECT_EQ(w.StatusBar1->geometry(), QRect(0, 235, 378, 19));
  EXPECT_EQ(w.CreatPdfBtn->geometry(), QRect(184, 13, 75, 25));
  EXPECT_EQ(w.Button1->geometry(), QRect(279, 13, 75, 25));
  EXPECT_EQ(w.SaveToComBox->geometry(), QRect(160, 17, 194, 21));
  EXPECT_EQ(w.PdfOprComBox->geometry(), QRect(160, 44, 194, 21));
  EXPECT_TRUE(w.CreatPdfBtn->isDefault());
  EXPECT_EQ(w.SaveToComBox->itemText(1), "Save To: " + QString::fromStdString(pdfOut) + "/");
  EXPECT_EQ(w.Label3->text(), QString::fromUtf16(HomePageAddress.data(), HomePageAddress.size()));
  w.close();
}

TEST_F(MainFrmTest, StatusLineCutsThreeCharactersFromEachEnd) {
  EXPECT_EQ(TMainFrm::StatusLine(u"abcdefgh"), "Processing :de");
  EXPECT_EQ(TMainFrm::StatusLine(u"abcdef"), "Processing :");
  EXPECT_EQ(TMainFrm::StatusLine(u""), "Processing :");
}

TEST_F(MainFrmTest, OutOfRangeChoicesSaveToTheFolderAndOpenNothing) {
  Choose(5, 5);
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  EXPECT_EQ(w.SaveToComBox->currentIndex(), -1);
  EXPECT_EQ(w.PdfOprComBox->currentIndex(), -1);
  QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
  EXPECT_FALSE(w.CreatPdfBtn->isEnabled());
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
  w.show();
  QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
  ASSERT_TRUE(ClosesWithin(w, 30s));
  // The end that the worker raised was carried out before the window went.
  EXPECT_EQ(OpenedEventually(), pdfOut + "/OpenedReport.pdf\n");
  EXPECT_EQ(PdfPageCount(pdfOut + "/OpenedReport.pdf"), 1);
}

TEST_F(MainFrmTest, SaveDialogNamesEndInPdf) {
  Choose(0, 1);
  const std::pair<std::string, std::string> cases[] = {{"report", "report.pdf"},
                                                       {"report.txt", "report.pdf"},
                                                       {"report.PDF", "report.pdf"},
                                                       {"notes 1.2 final", "notes 1.pdf"}};
  for (const auto& [typed, written] : cases) {
    TJobOnStdin job(ReadFileBytes(SampleJobPath()));
    TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
    w.show();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&, typed = typed] {
      if (w.SaveDlg->isVisible()) {
        // As a user does: go to the folder, type the name, press Enter.
        w.SaveDlg->setDirectory(QString::fromStdString(out.Path()));
        auto* name = w.SaveDlg->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(typed));
        QTest::keyClick(name, Qt::Key_Return);
      }
    });
    answer.start(20);
    QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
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
  w.show();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (w.SaveDlg->isVisible()) w.SaveDlg->reject();
  });
  answer.start(20);
  QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
  EXPECT_TRUE(w.CreatPdfBtn->isEnabled());
  EXPECT_EQ(PsToPdf->State(), TRunState::NotStarted);
  Pump(1200ms);
  EXPECT_TRUE(w.isVisible());
  w.close();
}

TEST_F(MainFrmTest, WindowWaitsForTheUserAndPullsItselfToTheFrontTwice) {
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  EXPECT_TRUE(w.TopTimer->isActive());
  Pump(3500ms);  // seven ticks of the window's timer, three seconds of the front timer
  EXPECT_TRUE(w.isVisible()) << "no conversion started: the window stays";
  EXPECT_EQ(w.TopTimerTime, 2);
  EXPECT_FALSE(w.TopTimer->isActive());
  EXPECT_TRUE(w.StatusPanel->text().isEmpty());
  w.close();
}

TEST_F(MainFrmTest, FailedIntakeLeavesOnlyCancel) {
  TJobOnStdin job(std::string(20, 'x'));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.CreatPdfBtn->isEnabled());
  Pump(1500ms);
  EXPECT_FALSE(w.TopTimer->isActive());
  EXPECT_EQ(w.TopTimerTime, 0);
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(MainFrmTest, CancelDuringAConversionClosesAtOnceAndOpensNothing) {
  Choose(1, 0);
  TJobOnStdin job(SlowJob("Cancelled", 6));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return PsToPdf->Lines().Count() >= 2; }));
  // The status bar follows Ghostscript's output meanwhile.
  ASSERT_TRUE(
      WaitUntil([&] { return w.StatusPanel->text().startsWith("Processing :king on step"); }));
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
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
  EXPECT_TRUE(w.Panel1->isHidden());
  EXPECT_EQ(w.frameGeometry().height(), 200);
  EXPECT_TRUE(w.windowState() & Qt::WindowMinimized);
  EXPECT_EQ(w.Panel2->geometry().top(), 105);
  // scripts/screenshots asks for a picture of the shrunken window, which is never on screen.
  if (const char* shots = std::getenv("ZEL_SCREENSHOT_DIR")) {
    w.grab().save(QString::fromLocal8Bit(shots) + "/main-window-200.png");
  }
  ASSERT_TRUE(ClosesWithin(w, 30s));
  EXPECT_EQ(PdfPageCount(destination), 3);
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
  ASSERT_EQ(PsToPdf->State(), TRunState::Ended);
  EXPECT_NE(PsToPdf->ExitCode(), 0) << "Ghostscript failed on the job";
  EXPECT_FALSE(std::filesystem::exists(destination));
  EXPECT_EQ(JobFilesIn(tmp.Path()).size(), 0u);
  EXPECT_EQ(Opened(), "");
}

TEST_F(MainFrmTest, ChangingAChoiceWritesTheSettingsFileAtOnce) {
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  w.PdfOprComBox->setFocus();
  QTest::keyClick(w.PdfOprComBox, Qt::Key_Down);
  EXPECT_EQ(ReadFileBytes(tmp / "ZelPDFWriter.ini"), "[Settings]\r\nPdfOutOprIdx=1\r\n\r\n");
  QTest::keyClick(w.SaveToComBox, Qt::Key_Down);
  EXPECT_EQ(ReadFileBytes(tmp / "ZelPDFWriter.ini"),
            "[Settings]\r\nPdfOutOprIdx=1\r\nSaveAsIdx=1\r\n\r\n");
  w.close();
  // The next job starts with the changed choices.
  TJobOnStdin next(ReadFileBytes(SampleJobPath()));
  IniSettings = std::make_unique<TSettings>(FromUtf8(tmp / "ZelPDFWriter.ini"));
  TMainFrm again(*PsToPdf, *IniSettings, RequestMap);
  again.show();
  EXPECT_EQ(again.SaveToComBox->currentIndex(), 1);
  EXPECT_EQ(again.PdfOprComBox->currentIndex(), 1);
  again.close();
}

TEST_F(MainFrmTest, MissingGhostscriptIsShownAndTheWindowStaysReady) {
  Choose(1, 1);
  TJobOnStdin job(ReadFileBytes(SampleJobPath()));
  TMainFrm w(*PsToPdf, *IniSettings, RequestMap);
  w.show();
  ::setenv("PATH", tools.Path().c_str(), 1);
  TBoxWatcher boxes;
  QTest::mouseClick(w.CreatPdfBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.isEmpty(); }, 5s));
  EXPECT_EQ(boxes.Texts.front(), "Convert PDF Failed");
  EXPECT_EQ(w.StatusPanel->text(), "Ghostscript was not found");
  EXPECT_TRUE(w.CreatPdfBtn->isEnabled());
  Pump(700ms);
  EXPECT_TRUE(w.isVisible());
  w.close();
}

}  // namespace
