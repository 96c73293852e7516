// Faults across processes: the writer or Ghostscript killed while a job is under way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "tests/support/Env.h"
#include "tests/support/Jobs.h"
#include "tests/support/Loop.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;

class Fault : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
  }
  // Runs the client on `job`; `during` runs once the client has started.
  TRunResult ClientWhile(const std::string& job, const std::string& during) {
    const TEnvScope env{
        {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
    return RunProgram({"/bin/sh", "-c",
                       "'" + BinPath("zelpdf-client") + "' --writer '" + (app / "ZELPdfWriter") +
                           "' --timeout 60 " + job + " '" + out + "' & c=$!; " + during +
                           "; wait $c"});
  }
  // After the fault, a job with no client is not diverted to any destination.
  void NothingDivertsTheNextJob() {
    const TEnvScope env{
        {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
    const TRunResult next = RunProgram({app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
    EXPECT_EQ(next.ExitCode, 3) << "the interactive path, not a conversion: " << next.Err;
  }
  TTempDir app, work, spool;
  std::string out = work / "fault.pdf";
};

TEST_F(Fault, WriterKilledWhileSpooling) {
  // The job trickles in; the writer is killed half-way.
  const std::string feeder = "{ head -c 2000 '" + SampleJobPath() + "'; sleep 3; }";
  const TEnvScope env{
      {"DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  const TRunResult killed =
      RunProgram({"/bin/sh", "-c",
                  feeder + " | '" + BinPath("zelpdf-client") + "' --writer '" +
                      (app / "ZELPdfWriter") + "' - '" + out + "' & c=$!; sleep 1; pkill -9 -f '^" +
                      (app / "ZELPdfWriter") + "'; wait $c"});
  EXPECT_EQ(killed.ExitCode, 7) << killed.Err;
  EXPECT_NE(killed.Err.find("without a result"), std::string::npos) << killed.Err;
  const auto files = SpoolFilesIn(spool.Path());
  ASSERT_EQ(files.size(), 1u) << "the partial spool file stays behind";
  struct stat st {};
  ASSERT_EQ(::stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "and nobody else can read it";
  EXPECT_FALSE(std::filesystem::exists(out));
  NothingDivertsTheNextJob();
}

TEST_F(Fault, WriterKilledWhileGhostscriptRuns) {
  WriteFileBytes(work / "slow.ps", SlowJob("Killed Writer", 8));
  const TRunResult r = ClientWhile("'" + (work / "slow.ps") + "'",
                                   "sleep 1.5; pkill -9 -f '^" + (app / "ZELPdfWriter") + "'");
  EXPECT_EQ(r.ExitCode, 7) << r.Err;
  // Ghostscript goes on by itself: its console lines now go nowhere, and it still finishes the PDF
  // and removes its own temporary files.
  EXPECT_TRUE(WaitUntil([&] { return PdfPageCount(out) == 1; }, 60s))
      << "Ghostscript did not finish the PDF";
  for (const auto& e : std::filesystem::directory_iterator(spool.Path())) {
    EXPECT_NE(e.path().filename().string().rfind("gs_", 0), 0u) << e.path() << " left behind";
  }
  NothingDivertsTheNextJob();
}

TEST_F(Fault, GhostscriptKilledMidRunEndsTheJobWithoutAPdf) {
  WriteFileBytes(work / "slow.ps", SlowJob("Killed Ghostscript", 8));
  const TRunResult r =
      ClientWhile("'" + (work / "slow.ps") + "'",
                  // Under load Ghostscript may start late: the kill is tried until it has hit.
                  "sleep 1.5; for i in $(seq 100); do pkill -9 -x gs -P \"$(pgrep -d, -f '^" +
                      (app / "ZELPdfWriter") + "')\" && break; sleep 0.1; done");
  EXPECT_EQ(r.ExitCode, 6) << r.Err;
  EXPECT_NE(r.Err.find("result: Convert Completed."), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("status: king on step"), std::string::npos) << "progress before the kill";
  EXPECT_FALSE(std::filesystem::exists(out)) << "the half-written PDF is removed";
  EXPECT_TRUE(JobFilesIn(spool.Path()).empty()) << "the spool file goes once Ghostscript has ended";
}

}  // namespace
