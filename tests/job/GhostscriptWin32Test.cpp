// Ghostscript on Windows. The locator: gs\gswin32c.exe with gs\gsdll32.dll beside the program,
// else the installed-Ghostscript search against the real registry, with entries this test writes
// under HKEY_LOCAL_MACHINE's Uninstall key (the 32-bit view) and files it creates for them. The
// converter: the interpreter found is started with the converter's command line.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "job/GetGsExePath.h"
#include "job/TPsToPdfUnit.h"
#include "platform/Registry.h"
#include "platform/Utf.h"
#include "tests/support/Loop.h"
#include "tests/support/Processes.h"
#include "tests/support/Run.h"

namespace {

const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring Wide(const std::string& utf8) {
  const std::u16string u = platform::FromUtf8(utf8);
  return std::wstring(u.begin(), u.end());
}

// The registry is one for every test process of the run: a scan must not meet another test's
// entries, so these tests take turns across processes.
class RegistryScan : public ::testing::Test {
 protected:
  void SetUp() override {
    turn_ = ::CreateMutexW(nullptr, FALSE, L"ZEL test registry scan");
    ASSERT_NE(turn_, nullptr);
    const DWORD waited = ::WaitForSingleObject(turn_, 120000);
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED);
  }
  void TearDown() override {
    for (const auto& [name, view] : written_) {
      ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (kUninstall + L"\\" + name).c_str(), view, 0);
    }
    if (turn_) {
      ::ReleaseMutex(turn_);
      ::CloseHandle(turn_);
    }
  }

  // An Uninstall entry; `view` is the registry view it is written in.
  HKEY Entry(const std::string& name, REGSAM view = KEY_WOW64_32KEY) {
    const std::wstring key = Wide(name + " " + std::to_string(ThisProcessId()));
    HKEY h = nullptr;
    EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kUninstall + L"\\" + key).c_str(), 0, nullptr,
                                0, KEY_WRITE | view, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    written_.emplace_back(key, view);
    return h;
  }
  static void Text(HKEY h, const wchar_t* value, const std::string& text) {
    const std::wstring w = Wide(text);
    ::RegSetValueExW(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                     static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
  }
  // A Ghostscript entry installed in `folder` (its uninstall command names a file there).
  void Ghostscript(const std::string& name, const std::string& displayName,
                   const std::string& folder, REGSAM view = KEY_WOW64_32KEY) {
    const HKEY h = Entry(name, view);
    Text(h, L"DisplayName", displayName);
    Text(h, L"UninstallString",
         "\"" + folder + "\\uninstgs.exe\" \"" + folder + "\\uninstgs.exe\"");
    ::RegCloseKey(h);
  }
  // An installation folder; with both files in bin, or only the interpreter.
  std::string Installation(const std::string& name, bool withLibrary) {
    const std::string folder = dir_.Path() + "\\" + name;
    std::filesystem::create_directories(folder + "\\bin");
    std::ofstream(folder + "\\bin\\gswin32c.exe") << "MZ";
    if (withLibrary) std::ofstream(folder + "\\bin\\gsdll32.dll") << "MZ";
    return folder;
  }
  std::string Found() {
    return locator.FindGsInRegistry() ? platform::ToUtf8(locator.GsRegistryPath) : "";
  }

  TGsLocator locator;
  TTempDir dir_;
  std::vector<std::pair<std::wstring, REGSAM>> written_;
  HANDLE turn_ = nullptr;
};

TEST_F(RegistryScan, FindsARegisteredGhostscriptAndSkipsOneWithoutItsFiles) {
  const std::string broken = Installation("gs9.99", false);
  Ghostscript("zeltest A broken", "GPL Ghostscript 9.99", broken);
  EXPECT_EQ(Found(), "");
  EXPECT_EQ(platform::ToUtf8(locator.GsRegistryPath), broken + "\\bin\\gswin32c.exe")
      << "the last candidate stays";

  const std::string complete = Installation("gs10.02", true);
  Ghostscript("zeltest B complete", "gpl ghostscript 10.02.1 (32 bit)", complete);
  EXPECT_EQ(Found(), complete + "\\bin\\gswin32c.exe");
  EXPECT_EQ(platform::ToUtf8(locator.GetGsExePath()), complete + "\\bin\\gswin32c.exe");
}

TEST_F(RegistryScan, FirstCompleteEntryInTheListingWins) {
  Ghostscript("zeltest C first", "GPL Ghostscript 9.50", Installation("first", true));
  Ghostscript("zeltest D second", "GPL Ghostscript 10.00", Installation("second", true));
  EXPECT_EQ(Found(), dir_.Path() + "\\first\\bin\\gswin32c.exe");
}

TEST_F(RegistryScan, ReadsThe32BitViewOnly) {
  Ghostscript("zeltest E 64-bit", "GPL Ghostscript 10.00", Installation("wide", true),
              KEY_WOW64_64KEY);
  EXPECT_EQ(Found(), "");
}

TEST_F(RegistryScan, DisplayNameStoredAsANumberStopsTheScan) {
  const HKEY h = Entry("zeltest F number");
  const DWORD number = 10;
  ::RegSetValueExW(h, L"DisplayName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
  ::RegCloseKey(h);
  Ghostscript("zeltest G complete", "GPL Ghostscript 10.00", Installation("later", true));
  EXPECT_THROW(locator.FindGsInRegistry(), platform::ERegistryException);
}

TEST_F(RegistryScan, EmptyValueOfAnotherTypeReadsAsEmptyText) {
  const HKEY h = Entry("zeltest H empty binary");
  ::RegSetValueExW(h, L"DisplayName", 0, REG_BINARY, nullptr, 0);
  Text(h, L"UninstallString", "\"x\" \"y\"");
  ::RegCloseKey(h);
  const auto key = platform::LocalMachineRegistry()->OpenKeyReadOnly(
      std::u16string(
          u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\zeltest H empty binary ") +
      platform::FromUtf8(std::to_string(ThisProcessId())));
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadString(u"DisplayName"), u"");
  EXPECT_EQ(key->ReadString(u"UninstallString"), u"\"x\" \"y\"");
  EXPECT_EQ(key->ReadString(u"NoSuchValue"), u"");
}

// The locator in a program of its own, copied into a folder of the test's making.
std::string Locate(const TTempDir& dir) {
  const std::string probe = dir.Path() + "\\gs-locate.exe";
  std::filesystem::copy_file(BinPath("gs-locate.exe"), probe);
  return RunProgram({probe}).Out;
}

TEST_F(RegistryScan, PrivateCopyBesideTheProgramComesFirst) {
  Ghostscript("zeltest I installed", "GPL Ghostscript 10.00", Installation("installed", true));
  const std::string installed = dir_.Path() + "\\installed\\bin\\gswin32c.exe";
  {
    TTempDir dir;  // both files: the private copy, named with the mixed separators as formed
    std::filesystem::create_directory(dir.Path() + "\\gs");
    std::ofstream(dir.Path() + "\\gs\\gswin32c.exe") << "MZ";
    std::ofstream(dir.Path() + "\\gs\\gsdll32.dll") << "MZ";
    EXPECT_EQ(Locate(dir), dir.Path() + "\\/gs/gswin32c.exe");
  }
  {
    TTempDir dir;  // the interpreter without its library: nothing, although one is installed
    std::filesystem::create_directory(dir.Path() + "\\gs");
    std::ofstream(dir.Path() + "\\gs\\gswin32c.exe") << "MZ";
    EXPECT_EQ(Locate(dir), "");
  }
  {
    TTempDir dir;  // no private copy: the installed one
    EXPECT_EQ(Locate(dir), installed);
  }
}

TEST_F(RegistryScan, ConverterStartsTheInterpreterItFindsWithItsCommandLine) {
  // The installed "interpreter" echoes the arguments it was started with, one per line.
  const std::string folder = Installation("echo", true);
  std::filesystem::copy_file(BinPath("arg-echo.exe"), folder + "\\bin\\gswin32c.exe",
                             std::filesystem::copy_options::overwrite_existing);
  Ghostscript("zeltest J echo", "GPL Ghostscript 10.00", folder);
  const std::string in = dir_.Path() + "\\~~1A2B.ps";
  const std::string out = dir_.Path() + "\\PDF Out\\Report 100%.pdf";

  TPsToPDF PsToPdf(locator);
  ASSERT_TRUE(PsToPdf.Convert(platform::FromUtf8(in), platform::FromUtf8(out), DefaultGsSwitches));
  ASSERT_TRUE(WaitUntil([&] { return !PsToPdf.IsRunning(); }));
  const std::vector<std::u16string> expected = {
      u"-sDEVICE=pdfwrite", u"-dNOPAUSE", u"-dBATCH", u"-dSAFER", u"-dQUIET",
      // Ghostscript reads "%" in an output name specially: it arrives doubled
      platform::FromUtf8("-sOUTPUTFILE=" + dir_.Path() + "\\PDF Out\\Report 100%%.pdf"),
      platform::FromUtf8(in)};
  EXPECT_EQ(PsToPdf.Lines().ToVector(), expected);
  EXPECT_EQ(PsToPdf.ExitCode(), 0);
}

}  // namespace
