// Twenty print jobs at once: ten for converter clients, ten for people at the main window (on an
// X display: Xvfb in the test run). All finish, each with its own spool file and its own PDF.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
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

std::vector<std::string> Windows(const std::string& caption) {
  const TRunResult r =
      RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
  std::vector<std::string> ids;
  std::istringstream in(r.Out);
  for (std::string id; std::getline(in, id);) ids.push_back(id);
  return ids;
}

TEST(ManyJobs, TenForClientsAndTenAtTheWindowAllFinish) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  TTempDir spool, work;
  const TEnvScope env{{"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};

  // The people's jobs first: each program checks for a client's request once its job is in.
  std::vector<std::unique_ptr<TTempDir>> apps;
  std::vector<platform::TChildProcess> people;
  for (int i = 0; i < 10; ++i) {
    auto& app = apps.emplace_back(std::make_unique<TTempDir>());
    std::filesystem::copy_file(BinPath("ZELPdfWriter"), *app / "ZELPdfWriter");
    WriteFileBytes(*app / "ZelPDFWriter.ini", "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n");
    std::filesystem::create_directory(*app / "PDFOut");
    WriteFileBytes(work / ("person" + std::to_string(i) + ".ps"),
                   SlowJob("Person " + std::to_string(i), 1, 1000));
    platform::TFile job = platform::TFile::OpenRead(
        platform::FromUtf8(work / ("person" + std::to_string(i) + ".ps")));
    platform::TChildProcess::TStdio io;
    io.In = job.NativeHandleForChild();
    people.push_back(platform::TChildProcess::Start({*app / "ZELPdfWriter"}, io));
    // Xvfb refuses connections that arrive all in the same instant; the jobs still overlap.
    std::this_thread::sleep_for(150ms);
  }
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (Windows("ZEL PDF Writer").size() < 10 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  if (Windows("ZEL PDF Writer").size() < 10u) {
    for (auto& p : people)
      ADD_FAILURE() << "writer " << p.Pid() << " exit " << p.ExitCode().value_or(-999);
    ADD_FAILURE() << RunProgram({"sh", "-c",
                                 "for w in $(xdotool search --name .); do echo $w $(xdotool "
                                 "getwindowname $w) $(xdotool getwindowpid $w); done"})
                         .Out;
    for (auto& p : people) p.Terminate();
    FAIL();
  }

  // Now the clients, all at once; meanwhile every person presses Enter.
  std::vector<std::thread> clients;
  std::vector<TRunResult> results(10);
  for (int i = 0; i < 10; ++i) {
    const std::string job = work / ("client" + std::to_string(i) + ".ps");
    WriteFileBytes(job, SlowJob("Client " + std::to_string(i), 1, 1000));
    clients.emplace_back([&, i, job] {
      // The clients' writers need no screen; off it they take no keyboard focus from the people.
      results[i] = RunProgram({"env", "-u", "DISPLAY", BinPath("zelpdf-client"), "--timeout", "120",
                               job, work / ("client" + std::to_string(i) + ".pdf")});
    });
  }
  // Each person presses Enter on their window; a window still there a moment later gets another
  // press (its Create PDF is disabled once its conversion runs, so a second press does nothing).
  const auto pressing = std::chrono::steady_clock::now() + 60s;
  for (auto ids = Windows("ZEL PDF Writer");
       !ids.empty() && std::chrono::steady_clock::now() < pressing;
       ids = Windows("ZEL PDF Writer")) {
    for (const auto& id : ids) {
      RunProgram({"xdotool", "windowfocus", "--sync", id});
      RunProgram({"xdotool", "key", "--clearmodifiers", "Return"});
    }
    std::this_thread::sleep_for(500ms);
  }
  for (auto& t : clients) t.join();
  for (auto& p : people) {
    std::optional<int> exit;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!(exit = p.ExitCode()) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(50ms);
    }
    if (!exit) p.Terminate();
    EXPECT_EQ(exit, 0);
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(results[i].ExitCode, 0) << results[i].Err;
    const std::string clientPdf = work / ("client" + std::to_string(i) + ".pdf");
    EXPECT_NE(PdfText(clientPdf).find("Client " + std::to_string(i)), std::string::npos)
        << clientPdf;
    const std::string personPdf = *apps[i] / ("PDFOut/Person" + std::to_string(i) + ".pdf");
    EXPECT_NE(PdfText(personPdf).find("Person " + std::to_string(i)), std::string::npos)
        << personPdf;
  }
  // Each job's spool file went with the job, and so did the reservation of its name.
  EXPECT_EQ(JobFilesIn(spool.Path()), std::vector<std::string>{});
}

}  // namespace
