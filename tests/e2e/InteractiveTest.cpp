// The interactive job as a person meets it: a real window on an X display (Xvfb in the test run),
// found by its caption and answered with the Enter key.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "tests/support/Env.h"
#include "tests/support/Jobs.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;

std::string WindowWithCaption(const std::string& caption, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    const TRunResult r =
        RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
    if (r.ExitCode == 0 && !r.Out.empty()) return r.Out.substr(0, r.Out.find('\n'));
    std::this_thread::sleep_for(100ms);
  }
  return "";
}

TEST(Interactive, EnterOnTheMainWindowWritesThePdfToTheFolderAndEnds) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  TTempDir app, spool;
  std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
  WriteFileBytes(app / "ZelPDFWriter.ini", "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n");
  std::filesystem::create_directory(app / "PDFOut");

  const TEnvScope env{{"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  platform::TFile job = platform::TFile::OpenRead(platform::FromUtf8(SampleJobPath()));
  platform::TChildProcess::TStdio io;
  io.In = job.NativeHandleForChild();
  auto writer = platform::TChildProcess::Start({app / "ZELPdfWriter"}, io);

  const std::string window = WindowWithCaption("ZEL PDF Writer", 30s);
  ASSERT_FALSE(window.empty()) << "the main window never appeared";
  EXPECT_EQ(RunProgram({"xdotool", "windowfocus", "--sync", window}).ExitCode, 0);
  EXPECT_EQ(RunProgram({"xdotool", "key", "--clearmodifiers", "Return"}).ExitCode, 0);

  std::optional<int> exit;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!(exit = writer.ExitCode()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  if (!exit) writer.Terminate();
  ASSERT_EQ(exit, 0);
  EXPECT_EQ(PdfPageCount(app / "PDFOut/QuarterlyReport_2024_Q1.pdf"), 3);
  for (const auto& e : std::filesystem::directory_iterator(spool.Path())) {
    EXPECT_NE(e.path().extension(), ".ps") << "spool file left: " << e.path();
  }
  EXPECT_EQ(ReadFileBytes(app / "ZelPDFWriter.ini"),
            "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n\r\n");
}

}  // namespace
