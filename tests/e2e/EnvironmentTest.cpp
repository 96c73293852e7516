// The environments a printer meets: a display named but not there, an off-screen toolkit setting,
// arguments nobody asked for. The program never aborts and never waits for a click nobody can
// give, and its standard error carries its own messages only.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Process.h"
#include "platform/Utf.h"
#include "record/MomeryMap.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Env.h"
#include "tests/support/Jobs.h"
#include "tests/support/Pdf.h"
#include "tests/support/Run.h"

namespace {

using namespace std::chrono_literals;

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(BinPath("ZELPdfWriter"), app / "ZELPdfWriter");
  }
  TTempDir app, work, spool;
};

struct TSetting {
  const char* what;
  const char* display;
  const char* platform;
};
// No display at all is the reference: every other setting must behave like it.
const TSetting kNoScreen[] = {
    {"no display", nullptr, nullptr},
    {"a display that is not there", ":77", nullptr},
    {"the off-screen toolkit platform", nullptr, "offscreen"},
    {"the minimal toolkit platform", nullptr, "minimal"},
    {"off-screen although a display is named", ":77", "offscreen"},
};

TEST_F(Environment, WithoutAScreenTheInteractivePathSaysSoAndEnds) {
  for (const auto& s : kNoScreen) {
    const TEnvScope env{{"DISPLAY", s.display},
                        {"WAYLAND_DISPLAY", nullptr},
                        {"QT_QPA_PLATFORM", s.platform},
                        {"TMPDIR", spool.Path().c_str()}};
    const auto start = std::chrono::steady_clock::now();
    const TRunResult r =
        RunProgram({"timeout", "30", app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
    EXPECT_EQ(r.ExitCode, 3) << s.what << ": " << r.Err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << s.what;
    EXPECT_EQ(
        r.Err,
        "ZELPdfWriter: no display to show the main window on; the print job was not read. Run "
        "it in a desktop session, or post a request block for an unattended conversion.\n")
        << s.what << ": nothing but the program's own message";
  }
}

TEST_F(Environment, WithoutAScreenAnUnattendedJobEndsAndItsMessagesGoToStandardError) {
  for (const auto& s : kNoScreen) {
    const std::string out = work / "out.pdf";
    THolder request(RequestMapName, out);
    {
      // Converted: the writer says nothing at all.
      const TEnvScope env{{"DISPLAY", s.display},
                          {"WAYLAND_DISPLAY", nullptr},
                          {"QT_QPA_PLATFORM", s.platform},
                          {"TMPDIR", spool.Path().c_str()}};
      const TRunResult r =
          RunProgram({"timeout", "60", app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
      EXPECT_EQ(r.ExitCode, 0) << s.what << ": " << r.Err;
      EXPECT_EQ(r.Err, "") << s.what << ": no toolkit noise";
      EXPECT_EQ(PdfPageCount(out), 3) << s.what;
    }
    std::filesystem::remove(out);
    {
      // No Ghostscript: the message box's text on standard error, and the run ends.
      const TEnvScope env{{"DISPLAY", s.display},
                          {"WAYLAND_DISPLAY", nullptr},
                          {"QT_QPA_PLATFORM", s.platform},
                          {"TMPDIR", spool.Path().c_str()},
                          {"PATH", "/nonexistent"}};
      const TRunResult r = RunProgram({"/usr/bin/timeout", "30", app / "ZELPdfWriter"},
                                      ReadFileBytes(SampleJobPath()));
      EXPECT_EQ(r.ExitCode, 0) << s.what << ": " << r.Err;
      EXPECT_EQ(r.Err, "ZELPdfWriter: Convert PDF Failed\n") << s.what;
    }
  }
}

// An installed copy: its folder takes no files (a read-only mount, which stops root too; the test's
// own mount namespace keeps it to the test). The settings go to the user's config folder, made
// for it, instead of ending every run with exit code 2.
TEST_F(Environment, AnInstalledCopyKeepsItsSettingsInTheUsersConfigFolder) {
  const std::string folder = app.Path();
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace of its own to make a read-only folder in";
  }
  ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
            0);
  const std::string xdg = work / "xdg";
  struct Case {
    const char* what;
    const char* configHome;  // XDG_CONFIG_HOME
    std::string settings;
  } cases[] = {
      {"the default config folder", nullptr, work / "home/.config/ZELPdfWriter/ZelPDFWriter.ini"},
      {"XDG_CONFIG_HOME", xdg.c_str(), work / "xdg/ZELPdfWriter/ZelPDFWriter.ini"},
      {"a relative XDG_CONFIG_HOME is ignored", "relative",
       work / "home/.config/ZELPdfWriter/ZelPDFWriter.ini"},
  };
  std::filesystem::create_directory(work / "home");
  for (const auto& c : cases) {
    const std::string out = work / "out.pdf";
    THolder request(RequestMapName, out);
    const std::string home = work / "home";
    const TEnvScope env{{"DISPLAY", nullptr},
                        {"WAYLAND_DISPLAY", nullptr},
                        {"HOME", home.c_str()},
                        {"XDG_CONFIG_HOME", c.configHome},
                        {"TMPDIR", spool.Path().c_str()}};
    const TRunResult r =
        RunProgram({"timeout", "60", app / "ZELPdfWriter"}, ReadFileBytes(SampleJobPath()));
    EXPECT_EQ(r.ExitCode, 0) << c.what << ": " << r.Err;
    EXPECT_EQ(r.Err, "") << c.what;
    EXPECT_EQ(PdfPageCount(out), 3) << c.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(c.settings)) << c.what << ": " << c.settings;
    EXPECT_EQ(
        std::filesystem::status(std::filesystem::path(c.settings).parent_path()).permissions(),
        std::filesystem::perms::owner_all)
        << c.what << ": the made folder is the user's alone";
    std::filesystem::remove_all(std::filesystem::path(c.settings).parent_path());
    std::filesystem::remove(out);
  }
  EXPECT_FALSE(std::filesystem::exists(work / "home/PDFOut")) << "made only when a PDF goes there";
  ::umount2(folder.c_str(), MNT_DETACH);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing was written beside the program";
}

// The program takes no arguments; none reaches the GUI toolkit, which would obey "-platform".
TEST_F(Environment, ArgumentsAreIgnored) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs an X display (scripts/test starts Xvfb)";
  WriteFileBytes(app / "ZelPDFWriter.ini", "[Settings]\r\nSaveAsIdx=1\r\nPdfOutOprIdx=1\r\n");
  std::filesystem::create_directory(app / "PDFOut");
  const TEnvScope env{{"QT_QPA_PLATFORM", nullptr}, {"TMPDIR", spool.Path().c_str()}};
  const TRunResult r = RunProgram(
      {"sh", "-c",
       "'" + (app / "ZELPdfWriter") + "' -platform offscreen < '" + SampleJobPath() +
           "' & w=$!; for i in $(seq 100); do xdotool search --onlyvisible --name '^ZEL PDF "
           "Writer$' >/dev/null && break; sleep 0.2; done; xdotool search --onlyvisible --name "
           "'^ZEL PDF Writer$' >/dev/null && echo shown; kill $w; wait $w"});
  EXPECT_EQ(r.Out, "shown\n") << "the main window is on the display: " << r.Err;
}

}  // namespace
