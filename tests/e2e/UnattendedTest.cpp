// The unattended conversion end to end: zelpdf-client and ZELPdfWriter as real processes, the real
// named blocks between them, the real Ghostscript, and no display.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/SharedBlock.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Env.h"
#include "tests/support/Jobs.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;

// getline drops the final newline, so "a\nb\n" gives {"a", "b"} with no empty last element.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// What the client saw in the writer block, in order ("opened", "status: ...", "result: ...").
std::vector<std::string> States(const TRunResult& r) {
  std::vector<std::string> states;
  for (const auto& l : Lines(r.Err)) {
    // rfind(prefix, 0) == 0 is a prefix test, so any stderr line not from the client is skipped.
    if (l.rfind("zelpdf-client: ", 0) != 0) continue;
    // 15 is the length of "zelpdf-client: ".
    const std::string s = l.substr(15);
    if (s == "opened" || s.rfind("status: ", 0) == 0 || s.rfind("result: ", 0) == 0) {
      states.push_back(s);
    }
  }
  return states;
}

// Each test gets its own app, work and spool temporary folders, so settings and spool files of
// different tests never mix.
class Unattended : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy of the writer of its own: the settings file it writes stays in this test's folder.
    std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
    std::filesystem::create_directory(spool.Path() + "/t");
  }
  // No display, spool files in the test's folder.
  TEnvScope Headless(const char* path = std::getenv("PATH")) {
    // path lets a test pass a search path with no Ghostscript on it, as NoGhostscriptFailsAtOnce
    // does with "/nonexistent". The default argument reads PATH at each call.
    return TEnvScope{{"DISPLAY", nullptr},
                     {"WAYLAND_DISPLAY", nullptr},
                     {"QT_QPA_PLATFORM", nullptr},
                     {"TMPDIR", spool.Path().c_str()},
                     {"PATH", path}};
  }
  // RunClient changes no environment. TwoJobsAtOnce sets Headless once before starting its
  // threads, because the environment is shared by the whole process.
  TRunResult RunClient(const std::string& job, const std::string& out) {
    return RunProgram(
        {BinPath("zelpdf-client"), "--writer", app / "ZELPdfWriter", "--timeout", "120", job, out});
  }
  TRunResult Client(const std::string& job, const std::string& out,
                    const char* path = std::getenv("PATH")) {
    // The scope lives only for this one run and is gone when Client returns.
    const TEnvScope env = Headless(path);
    return RunClient(job, out);
  }
  std::string Job(const std::string& name, const std::string& bytes) {
    WriteFileBytes(work / name, bytes);
    return work / name;
  }
  TTempDir app, work, spool;
};

TEST_F(Unattended, ClientSeesLoadingThenGhostscriptsLinesThenTheResult) {
  const std::string out = work / "progress.pdf";
  // A job of 5 steps, so that Ghostscript prints progress lines between loading and the result.
  const TRunResult r = Client(Job("slow.ps", SlowJob("Progress Report", 5, 8000000)), out);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const auto states = States(r);
  // At least four states: opened, loading, one progress line and the result.
  ASSERT_GE(states.size(), 4u) << r.Err;
  EXPECT_EQ(states[0], "opened");
  EXPECT_EQ(states[1], "status: --On Loading");
  EXPECT_EQ(states.back(), "result: Convert Completed.");
  // Between them only Ghostscript's lines, each cut by three characters at both ends.
  std::size_t progress = 0;
  // The loop skips the first two states and the last one, so only the middle states are checked.
  for (std::size_t i = 2; i + 1 < states.size(); ++i) {
    EXPECT_TRUE(std::regex_match(states[i], std::regex("status: king on step [2-5] o")))
        << states[i];
    ++progress;
  }
  EXPECT_GE(progress, 1u);
  EXPECT_EQ(PdfPageCount(out), 1);
  EXPECT_NE(PdfText(out).find("Progress Report"), std::string::npos);
  // On success the client's standard output holds only the output path.
  EXPECT_EQ(Lines(r.Out), std::vector<std::string>{out});
  EXPECT_EQ(JobFilesIn(spool.Path()).size(), 0u)
      << "the spool file goes once Ghostscript has ended";
  EXPECT_TRUE(std::filesystem::exists(app / "ZelPDFWriter.ini")) << "settings written at every end";
}

// "-" in place of a job file makes the client read the job from its standard input. The second
// argument of RunProgram is fed there.
TEST_F(Unattended, ClientReadsTheJobFromItsOwnStandardInput) {
  const TEnvScope env = Headless();
  const std::string out = work / "from stdin.pdf";
  const TRunResult r =
      RunProgram({BinPath("zelpdf-client"), "--writer", app / "ZELPdfWriter", "-", out},
                 ReadFileBytes(SampleJobPath()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(PdfPageCount(out), 3);
}

// The exit codes seen across these tests are 0 for success, 2 for bad arguments or input, 3 when
// the writer cannot start, 4 when the conversion fails, 5 on time-out, 6 when a run completes
// without a usable PDF, and 130 after INT or TERM.
TEST_F(Unattended, ClientSaysWhatWentWrongWithADistinctCode) {
  const TEnvScope env = Headless();
  const std::string client = BinPath("zelpdf-client");
  // A 40-step job with "--timeout 1" below is what produces the time-out case.
  const std::string slow = Job("slow.ps", SlowJob("Too Slow", 40));
  struct Case {
    std::vector<std::string> argv;
    int code;
    std::string says;
  } cases[] = {
      {{client, "--bogus", "a.ps", "b.pdf"}, 2, "unknown option"},
      {{client, "only-one.ps"}, 2, "expected JOB.ps and OUT.pdf"},
      {{client, work / "missing.ps", work / "x.pdf"}, 2, "Cannot open file"},
      {{client, "--timeout", "zero", "a.ps", "b.pdf"}, 2, "bad --timeout"},
      {{client, SampleJobPath(), work / std::string(300, 'x')}, 2, "longer than 256"},
      {{client, "--writer", work / "no-writer", SampleJobPath(), work / "x.pdf"},
       3,
       "Cannot start"},
      {{client, "--writer", app / "ZELPdfWriter", "--timeout", "1", slow, work / "t.pdf"},
       5,
       "timed out"},
  };
  for (const auto& c : cases) {
    const TRunResult r = RunProgram(c.argv);
    EXPECT_EQ(r.ExitCode, c.code) << r.Err;
    EXPECT_NE(r.Err.find(c.says), std::string::npos) << r.Err;
  }
  // --help is no error: it exits with 0 and prints the list of codes on standard output.
  const TRunResult help = RunProgram({client, "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Out.find("Exit codes:"), std::string::npos);
}

TEST_F(Unattended, InterruptedClientTakesItsRequestAway) {
  const TEnvScope env = Headless();
  std::string request = "/dev/shm";
  // On Linux, POSIX shared memory objects appear under /dev/shm, so the block can be seen as a
  // file.
  request += platform::TSharedBlock::SystemName(RequestMapName);
  // The script starts the client in the background and checks after 1 s that the block exists; it
  // prints a line only if it does not. It then sends SIGINT and waits, so the shell ends with the
  // client's status.
  const TRunResult r =
      RunProgram({"/bin/sh", "-c",
                  "'" + BinPath("zelpdf-client") + "' --writer '" + (app / "ZELPdfWriter") + "' '" +
                      Job("slow.ps", SlowJob("Interrupted", 20)) + "' '" + (work / "i.pdf") +
                      "' & c=$!; sleep 1; test -e '" + request +
                      "' || echo 'no request block'; kill -INT $c; wait $c"});
  // 130 is 128 plus the number of SIGINT.
  EXPECT_EQ(r.ExitCode, 130) << r.Err << r.Out;
  EXPECT_EQ(r.Out, "") << "the request block existed while the client ran";
  EXPECT_FALSE(std::filesystem::exists(request));
}

TEST_F(Unattended, SettingsThatCannotBeWrittenEndTheRunWithAnError) {
  // A folder where the settings file should be: reading finds no file, writing fails.
  std::filesystem::create_directory(app / "ZelPDFWriter.ini");
  const TEnvScope env = Headless();
  const std::string out = work / "s.pdf";
  // A block-holder reading an endless pipe plays the client holding the request block with out as
  // destination, until it is killed. The 0.3 s pause lets it post before the writer starts, and
  // the final "true" makes the shell's own status irrelevant.
  const TRunResult r = RunProgram(
      {"/bin/sh", "-c",
       "tail -f /dev/null | '" + BinPath("block-holder") + "' 'ZEL Printer ShareMap' '" + out +
           "' >/dev/null & h=$!; sleep 0.3; '" + (app / "ZELPdfWriter") + "' < '" +
           SampleJobPath() + "'; echo \"exit $?\"; kill $h; kill $(jobs -p) 2>/dev/null; true"});
  // Exit code 2 comes only after the conversion, since the PDF below still has all 3 pages.
  EXPECT_EQ(r.Out, "exit 2\n") << r.Err;
  EXPECT_NE(r.Err.find("Cannot create file \"" + (app / "ZelPDFWriter.ini") + "\""),
            std::string::npos)
      << r.Err;
  EXPECT_EQ(PdfPageCount(out), 3) << "the job itself was converted";
}

TEST_F(Unattended, TinyJobFailsStraightAfterLoading) {
  // A 20-byte job fails right after loading, with no Ghostscript progress and exit code 4.
  const TRunResult r = Client(Job("tiny.ps", "%!PS\n% twenty bytes"), work / "tiny.pdf");
  EXPECT_EQ(r.ExitCode, 4) << r.Err;
  EXPECT_EQ(States(r), (std::vector<std::string>{"opened", "status: --On Loading",
                                                 "result: Convert Failed."}));
  EXPECT_FALSE(std::filesystem::exists(work / "tiny.pdf"));
}

TEST_F(Unattended, GarbageJobCompletesWithoutAUsablePdf) {
  std::string garbage(5000, '\0');
  // The bytes are computed, so both jobs are the same on every run.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131) ^ 0x5A);
  // Ghostscript rejects plain garbage at once, and garbage after a busy start only after its
  // error lines have reached the writer block; it leaves a blank page behind either way.
  for (const std::string& job : {garbage, "%!PS\n0 1 6000000 { pop } for\n" + garbage}) {
    const std::string out = work / "garbage.pdf";
    const TRunResult r = Client(Job("garbage.ps", job), out);
    EXPECT_EQ(r.ExitCode, 6) << r.Err;
    EXPECT_EQ(States(r).back(), "result: Convert Completed.");
    EXPECT_NE(r.Err.find("no usable PDF"), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(out)) << "a failed Ghostscript's leftovers are removed";
  }
}

TEST_F(Unattended, NoGhostscriptFailsAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  // With PATH "/nonexistent" the writer finds no Ghostscript. The 10 s limit below shows that the
  // failure is reported rather than waited out.
  const TRunResult r = Client(SampleJobPath(), work / "none.pdf", "/nonexistent");
  EXPECT_EQ(r.ExitCode, 4) << r.Err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "never a hang";
  EXPECT_EQ(States(r).back(), "result: Convert Failed.");
  EXPECT_NE(r.Err.find("Convert PDF Failed"), std::string::npos) << "the box's text, on stderr";
}

// A failed Ghostscript that never touched the destination leaves the user's file there alone.
// The private copy beside the program stands in for a Ghostscript that fails at once.
TEST_F(Unattended, FailedConversionLeavesAFileItNeverWroteAlone) {
  std::filesystem::create_directory(app / "gs");
  // The script prints an error line and exits with 1. An empty libgs.so sits beside it.
  WriteFileBytes(app / "gs/gs", "#!/bin/sh\necho 'Unrecoverable error, exit code 1'\nexit 1\n");
  std::filesystem::permissions(app / "gs/gs", std::filesystem::perms::owner_all);
  WriteFileBytes(app / "gs/libgs.so", "");
  const std::string out = work / "report.pdf";
  WriteFileBytes(out, "%PDF-1.4 the user's own report");
  // Owner-read only: the checks below show that the file was neither rewritten nor removed.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read);
  const TRunResult r = Client(SampleJobPath(), out);
  EXPECT_EQ(States(r).back(), "result: Convert Completed.") << r.Err;
  EXPECT_EQ(r.ExitCode, 6) << "no PDF was made: " << r.Err;
  EXPECT_EQ(ReadFileBytes(out), "%PDF-1.4 the user's own report");
  EXPECT_EQ(JobFilesIn(spool.Path()).size(), 0u);
}

// A destination on a full disk: Ghostscript's write fails part-way, and the truncated file is not
// left there to be taken for a PDF. The disk is a tiny file system mounted in the test's own mount
// namespace (tests/isolate).
TEST_F(Unattended, DestinationOnAFullDiskLeavesNoTruncatedFile) {
  const std::string full = work / "full";
  std::filesystem::create_directory(full);
  // Mounting needs a mount namespace of the test's own; when the mount fails the test is skipped
  // rather than failed.
  if (RunProgram({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", full}).ExitCode != 0) {
    GTEST_SKIP() << "no mount namespace of its own to make a full disk in";
  }
  const std::string out = full + "/big.pdf";
  std::string pages = "%!PS-Adobe-3.0\n%%Title: Big\n";
  // 40 pages of 50 lines each are meant to produce far more than the 16k the file system holds.
  // The lines run from y 760 down to 760 − 49 × 14 = 74.
  for (int i = 0; i < 40; ++i) {
    pages += "/Helvetica findfont 12 scalefont setfont ";
    for (int line = 0; line < 50; ++line) {
      pages += "72 " + std::to_string(760 - line * 14) + " moveto (Page " + std::to_string(i) +
               " line " + std::to_string(line) + " with some words to fill it) show ";
    }
    pages += "showpage\n";
  }
  const TRunResult r = Client(Job("big.ps", pages), out);
  // -l detaches the file system lazily, even if something still holds it open.
  RunProgram({"umount", "-l", full});
  EXPECT_EQ(States(r).back(), "result: Convert Completed.") << r.Err;
  EXPECT_EQ(r.ExitCode, 6) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(out)) << "the truncated file is removed";
}

// The client waiting its turn behind another client's job obeys its time-out and the signals, and
// starts no writer once either has fired.
TEST_F(Unattended, ClientWaitingItsTurnObeysItsTimeOutAndSignals) {
  // Holding the lock on the client turn makes the client queue behind it.
  THolder turn({"--lock", "ZEL Printer ShareMap client turn"});
  const TEnvScope env = Headless();
  const std::string out = work / "waited.pdf";
  auto start = std::chrono::steady_clock::now();
  TRunResult r = RunProgram({BinPath("zelpdf-client"), "--writer", app / "ZELPdfWriter",
                             "--timeout", "2", SampleJobPath(), out});
  // "--timeout 2" while waiting its turn gives exit code 5. An empty state list means no "opened"
  // line, so no writer was ever started.
  EXPECT_EQ(r.ExitCode, 5) << r.Err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(States(r), std::vector<std::string>{}) << "no writer was started: " << r.Err;
  for (const char* signal : {"INT", "TERM"}) {
    start = std::chrono::steady_clock::now();
    r = RunProgram({"/bin/sh", "-c",
                    "'" + BinPath("zelpdf-client") + "' --writer '" + (app / "ZELPdfWriter") +
                        "' '" + SampleJobPath() + "' '" + out + "' & c=$!; sleep 1; kill -" +
                        signal + " $c; wait $c; echo \"client $?\""});
    // TERM also ends with 130, the same code as INT.
    EXPECT_EQ(r.Out, "client 130\n") << signal << ": " << r.Err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << signal;
    EXPECT_EQ(States(r), std::vector<std::string>{}) << signal << ": no writer was started";
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// POSIX names are bytes: a temporary folder and a program folder whose names are no UTF-8 work.
TEST_F(Unattended, FoldersNamedWithBytesThatAreNoUtf8) {
  // The \xED and \xE9 bytes on their own are no valid UTF-8, so these paths cannot be decoded as
  // UTF-8.
  const std::string latin1 = work / "lat\xEDn folder";
  std::filesystem::create_directories(latin1 + "/tmp");
  std::filesystem::copy_file(app / "ZELPdfWriter", latin1 + "/ZELPdfWriter");
  const std::string out = latin1 + "/out \xE9.pdf";
  // PATH is left as it is, so Ghostscript stays reachable.
  const TEnvScope env{{"DISPLAY", nullptr},
                      {"WAYLAND_DISPLAY", nullptr},
                      {"QT_QPA_PLATFORM", nullptr},
                      {"TMPDIR", (latin1 + "/tmp").c_str()}};
  const TRunResult r = RunProgram({BinPath("zelpdf-client"), "--writer", latin1 + "/ZELPdfWriter",
                                   "--timeout", "60", SampleJobPath(), out});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(PdfPageCount(out), 3);
  // The settings file goes beside the copy of the writer that ran, inside the non-UTF-8 folder.
  EXPECT_TRUE(std::filesystem::exists(latin1 + "/ZelPDFWriter.ini")) << "the settings beside it";
  EXPECT_EQ(JobFilesIn(latin1 + "/tmp").size(), 0u);
}

TEST_F(Unattended, DestinationWithBlanksLettersAnd256Characters) {
  const std::string folder = work / "Ünïcödé dir with blanks";
  std::filesystem::create_directory(folder);
  // used counts the folder, "/Bericht " and 4 for ".pdf" in the units FromUtf8 yields. The 'x'
  // filler brings the total to exactly 256, where 300 was rejected with "longer than 256".
  const std::size_t used = platform::FromUtf8(folder + "/Bericht ").size() + 4;
  const std::string out = folder + "/Bericht " + std::string(256 - used, 'x') + ".pdf";
  ASSERT_EQ(platform::FromUtf8(out).size(), 256u);
  const TRunResult r = Client(SampleJobPath(), out);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(PdfPageCount(out), 3);
}

TEST_F(Unattended, TwoJobsAtOnceBothFinishAtTheirOwnDestinations) {
  const std::string jobA = Job("a.ps", SlowJob("First", 3, 4000000));
  const std::string jobB = Job("b.ps", SlowJob("Second", 3, 4000000));
  const TEnvScope env = Headless();
  TRunResult a, b;
  // Both clients run at the same time in their own threads, each with its own job and output file.
  std::thread first([&] { a = RunClient(jobA, work / "a.pdf"); });
  std::thread second([&] { b = RunClient(jobB, work / "b.pdf"); });
  first.join();
  second.join();
  EXPECT_EQ(a.ExitCode, 0) << a.Err;
  EXPECT_EQ(b.ExitCode, 0) << b.Err;
  EXPECT_NE(PdfText(work / "a.pdf").find("First"), std::string::npos);
  EXPECT_NE(PdfText(work / "b.pdf").find("Second"), std::string::npos);
}

TEST_F(Unattended, StaleRequestOfAKilledClientDivertsNothing) {
  // A client holding the request block, killed before it could let go.
  auto holder =
      RunProgram({"/bin/sh", "-c",
                  "tail -f /dev/null | '" + BinPath("block-holder") + "' 'ZEL Printer ShareMap' '" +
                      (work / "stale.pdf") +
                      "' & h=$!; sleep 0.3; kill -9 $h; kill $(jobs -p) 2>/dev/null; true"});
  // The shell ends with "true", so 0 only shows that the script ran.
  ASSERT_EQ(holder.ExitCode, 0);
  const TEnvScope env = Headless();
  const TRunResult r = RunProgram({app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
  // No request: the interactive path, which cannot run without a display and says so.
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_NE(r.Err.find("no display"), std::string::npos) << r.Err;
  // The writer does not convert the job to the stale block's destination.
  EXPECT_FALSE(std::filesystem::exists(work / "stale.pdf"));
  EXPECT_TRUE(std::filesystem::exists(app / "ZelPDFWriter.ini")) << "settings written at every end";
}

}  // namespace
