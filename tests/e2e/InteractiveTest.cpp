// The interactive job as a person meets it: a real window on an X display (Xvfb in the test run),
// found by its caption and answered with the Enter key.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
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

// Polls xdotool every 100 ms until the deadline for a visible window whose whole name is the
// caption, since the ^ and $ anchors keep longer captions that contain it from matching. It
// returns the text before the first newline, which is the first id xdotool lists, or an empty
// string when no such window appeared in time.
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

// Runs the real program on `job` with "Save To" the PDFOut folder and "Do Nothing", presses Enter
// on its window, and returns its exit code (nothing when it did not end).
struct TInteractiveRun {
  // Stays empty when the program was still running after the 60-second wait and had to be
  // terminated, so a caller's comparison with 0 then fails.
  std::optional<int> exit;
  // app holds the program copy, its settings file and PDFOut. spool becomes the program's TMPDIR
  // and is checked afterwards for leftover job files.
  TTempDir app, spool;
};

void RunAtTheWindow(TInteractiveRun& run, const std::string& job, bool withPdfOut = true) {
  std::filesystem::copy_file(BinPath("ZELPdfWriter"), run.app / "ZELPdfWriter");
  // The settings file is written before the start so the window opens with index 1 in both boxes.
  // The first test expects it back with the same CRLF lines plus one blank line.
  WriteFileBytes(run.app / "ZelPDFWriter.ini", "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n");
  // With false the folder is absent, and the missing-folder test checks that the program does not
  // create it.
  if (withPdfOut) std::filesystem::create_directory(run.app / "PDFOut");
  WriteFileBytes(run.spool / "job.ps", job);

  // TMPDIR sends the program's spool files into spool, where the final check looks.
  // QT_QPA_PLATFORM is removed so that an offscreen setting in the test's environment cannot keep
  // the window off the X display.
  const TEnvScope env{{"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", run.spool.Path().c_str()}};
  platform::TFile in = platform::TFile::OpenRead(platform::FromUtf8(run.spool / "job.ps"));
  platform::TChildProcess::TStdio io;
  io.In = in.NativeHandleForChild();
  auto writer = platform::TChildProcess::Start({run.app / "ZELPdfWriter"}, io);
  // The child already holds the open handle as its standard input, so removing the path does not
  // cut the job off. It also keeps the test's own input out of the leftover check.
  std::filesystem::remove(run.spool / "job.ps");

  const std::string window = WindowWithCaption("ZEL PDF Writer", 30s);
  ASSERT_FALSE(window.empty()) << "the main window never appeared";
  // --sync waits until the window really has the focus, so the key press cannot reach another
  // window.
  EXPECT_EQ(RunProgram({"xdotool", "windowfocus", "--sync", window}).ExitCode, 0);
  // --clearmodifiers stops a held modifier from turning Return into another key combination.
  EXPECT_EQ(RunProgram({"xdotool", "key", "--clearmodifiers", "Return"}).ExitCode, 0);
  const auto end = std::chrono::steady_clock::now() + 60s;
  // The assignment inside the condition keeps the latest reading in run.exit, polled every 50 ms
  // for up to 60 s.
  while (!(run.exit = writer.ExitCode()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
  }
  // Terminating the program keeps a hung writer from outliving the test.
  if (!run.exit) writer.Terminate();
  EXPECT_EQ(JobFilesIn(run.spool.Path()), std::vector<std::string>{}) << "the job left files";
}

// An empty DISPLAY counts as no display, the same as an unset one.
bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

TEST(Interactive, EnterOnTheMainWindowWritesThePdfToTheFolderAndEnds) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  TInteractiveRun run;
  RunAtTheWindow(run, ReadFileBytes(SampleJobPath()));
  ASSERT_EQ(run.exit, 0);
  // The file name comes from the sample job itself, not from anything the test chooses.
  EXPECT_EQ(PdfPageCount(run.app / "PDFOut/QuarterlyReport_2024_Q1.pdf"), 3);
  EXPECT_EQ(ReadFileBytes(run.app / "ZelPDFWriter.ini"),
            "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n\r\n");
}

// Each case puts its title in a %%Title line. The expected name is a regex because the fallback
// name carries numbers that change from run to run.
TEST(Interactive, HostileTitlesBecomeSafeFileNames) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  // The leading newline ends the %%Title line, and the body draws one page.
  const std::string body =
      "\n%%EndComments\n/Helvetica findfont 20 scalefont setfont 72 700 moveto "
      "(Titled) show showpage\n";
  struct Case {
    const char* what;
    std::string title;
    std::string file;  // a pattern
  } cases[] = {
      // Its "%%" ending lies beyond the 1024 bytes read: the dated fallback name.
      {"10,000 characters", std::string(10000, 'T'), "Document[0-9]+_[0-9]+_[0-9]+.*\\.pdf"},
      {"every forbidden character, control characters and Latin-1",
       "a\"*/:<>?\\|b\x01\x1F c\xE9"
       "d",
       "a_________b\x01\x1F"
       "c_d.pdf"},
  };
  // A fresh TInteractiveRun for each case gives each run its own folders, so the listing of PDFOut
  // below sees only that case's file.
  for (const auto& c : cases) {
    TInteractiveRun run;
    RunAtTheWindow(run, "%!PS-Adobe-3.0\n%%Title: " + c.title + body);
    EXPECT_EQ(run.exit, 0) << c.what;
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(run.app / "PDFOut")) {
      written.push_back(e.path().filename());
    }
    // Exactly one entry shows that no partial or extra file was left beside the PDF.
    ASSERT_EQ(written.size(), 1u) << c.what << ": one PDF and nothing else";
    // regex_match must match the whole name. In the second case the nine characters between a and
    // b each become '_', the control bytes stay, the blank before c is dropped and the \xE9 byte
    // becomes '_'.
    EXPECT_TRUE(std::regex_match(written[0], std::regex(c.file))) << c.what << ": " << written[0];
    EXPECT_EQ(PdfPageCount(run.app / ("PDFOut/" + written[0])), 1) << c.what;
  }
}

// Cancel while a slow port sends the job: the dialog says "onclosed" on the display before the copy
// waits for the last block, which comes only two seconds later.
TEST(Interactive, CancelShowsOnclosedWhileTheLastBlockIsAwaited) {
  // A shell script drives the whole exchange. It sends the first 1024 bytes of the sample job,
  // then one more 1024-byte block every 2 s for at most ten blocks; printf gives '%' plus 1023
  // padded digits. The script waits up to 10 s for the dialog, waits 2.5 s more and presses space
  // on it, then polls its caption for at most about 1.5 s. That poll is shorter than the 2 s
  // between blocks.
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  TTempDir app, spool;
  std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
  const TEnvScope env{{"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  // The 2>/dev/null and the "|| break" let the feeder stop quietly once the writer no longer reads
  // the pipe.
  const TRunResult r = RunProgram(
      {"sh", "-c",
       "{ head -c 1024 '" + SampleJobPath() +
           "'; for i in $(seq 10); do sleep 2; printf '%%%01023d' 0 || break; done; } 2>/dev/null "
           "| '" +
           (app / "ZELPdfWriter") +
           "' & w=$!; "
           "for i in $(seq 100); do d=$(xdotool search --onlyvisible --name "
           "'^Prepare To Create PDF$' | head -n1); [ -n \"$d\" ] && break; sleep 0.1; done; "
           "sleep 2.5; xdotool windowfocus --sync $d key --clearmodifiers space; "
           "for i in $(seq 15); do [ \"$(xdotool getwindowname $d 2>/dev/null)\" = onclosed ] && "
           "{ echo seen; break; }; sleep 0.1; done; wait $w; echo \"writer $?\""});
  // "seen" proves the caption changed within the poll, and "writer 0" is the status of the writer
  // returned by wait.
  EXPECT_EQ(r.Out, "seen\nwriter 0\n") << r.Err;
  EXPECT_EQ(JobFilesIn(spool.Path()), std::vector<std::string>{}) << "the cancelled job left files";
}

TEST(Interactive, MissingPdfOutFolderEndsWithoutAPdf) {
  if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  TInteractiveRun run;
  RunAtTheWindow(run, ReadFileBytes(SampleJobPath()), /*withPdfOut=*/false);
  // The program still exits with 0 when the destination folder is missing.
  EXPECT_EQ(run.exit, 0) << "the window closes once Ghostscript has ended";
  EXPECT_FALSE(std::filesystem::exists(run.app / "PDFOut"));
}

}  // namespace
