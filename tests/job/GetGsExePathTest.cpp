/*
 * Exercises TGsLocator's registry scan and ParseUninstallString against TFakeRegistry, an
 * in-memory registry, and against installation folders of real files made by Install. Each Entry
 * becomes a subkey under kUninstall with a DisplayName and an UninstallString whose second quoted
 * item names a file inside the installation folder. The tests expect the scan to take that folder
 * and accept it only when its bin folder holds both gswin32c.exe and gsdll32.dll. The fake's
 * open-key counter lets each test check that every key it handed out was closed, including when
 * the scan throws.
 */
#include "job/GetGsExePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/Utf.h"
#include "tests/support/Run.h"

namespace {

using platform::FromUtf8;
using platform::ToUtf8;

// The fake matches this path exactly, and a subkey path is this path, a backslash and the entry's
// name.
const std::u16string kUninstall = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// An in-memory registry that counts the keys left open.
class TFakeRegistry : public platform::IRegistry {
 public:
  // isString false models a value of another registry type; ReadString throws for it only when its
  // text is non-empty, so an empty one reads as "".
  struct TValue {
    std::u16string text;
    bool isString = true;
  };
  struct TEntry {
    std::u16string name;
    std::map<std::u16string, TValue> values;
    // False makes OpenKeyReadOnly return nullptr for this subkey even though SubKeyNames still
    // lists it.
    bool opens = true;
  };
  std::vector<TEntry> entries;
  // False makes opening the Uninstall key itself fail, so the scan finds nothing to list.
  bool uninstallOpens = true;
  // Mutable because TKey changes it from the const OpenKeyReadOnly; after a scan, 0 means every
  // key handed out was destroyed.
  mutable int open = 0;

  class TKey : public platform::IRegistryKey {
   public:
    // The constructor counts the key as open and the destructor undoes it, so the count returns to
    // 0 only once every returned unique_ptr is gone.
    TKey(const TFakeRegistry& r, const TEntry* e) : r_(r), e_(e) { ++r_.open; }
    ~TKey() override { --r_.open; }
    // Every key lists all entries in vector order; this order is the "listing order" the scan
    // tests rely on.
    std::vector<std::u16string> SubKeyNames() const override {
      std::vector<std::u16string> names;
      for (const auto& e : r_.entries) names.push_back(e.name);
      return names;
    }
    // A value the entry lacks reads as "", the same as an empty value.
    std::u16string ReadString(const std::u16string& name) const override {
      const auto it = e_->values.find(name);
      if (it == e_->values.end()) return u"";
      if (!it->second.isString && !it->second.text.empty()) {
        throw platform::ERegistryException("Invalid data type for '" + ToUtf8(name) + "'");
      }
      return it->second.text;
    }

   private:
    const TFakeRegistry& r_;
    const TEntry* e_;
  };

  std::unique_ptr<platform::IRegistryKey> OpenKeyReadOnly(
      const std::u16string& path) const override {
    // The Uninstall key carries no entry; the scan only lists subkeys through it.
    if (path == kUninstall)
      return uninstallOpens ? std::make_unique<TKey>(*this, nullptr) : nullptr;
    for (const auto& e : entries) {
      if (path == kUninstall + u"\\" + e.name && e.opens) return std::make_unique<TKey>(*this, &e);
    }
    return nullptr;
  }
};

// A file at `path`, with the folders it needs.
void Touch(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileBytes(path, "");
}

// An installation folder "<dir>\gs<version>\" whose bin folder holds the chosen files. On POSIX
// the backslashes are simply part of the file names, so the scan's Windows path rules are tested
// against real files; on Windows they are the folders they look like.
std::u16string Install(const TTempDir& dir, const std::string& version, bool exe, bool dll) {
  // For version "9.05" this gives "<dir>/x\gs9.05\", with files such as
  // "<dir>/x\gs9.05\bin\gswin32c.exe".
  const std::string folder = dir.Path() + "/x\\gs" + version + "\\";
  if (exe) Touch(folder + "bin\\gswin32c.exe");
  if (dll) Touch(folder + "bin\\gsdll32.dll");
  return FromUtf8(folder);
}

TFakeRegistry::TEntry Entry(const std::u16string& name, const std::u16string& display,
                            const std::u16string& folder) {
  return {name,
          {{u"DisplayName", {display}},
           {u"UninstallString", {u"\"C:\\Windows\\unins.exe\" \"" + folder + u"uninstgs.exe\""}}}};
}

TEST(ParseUninstallString, TakesTheSecondQuotedItem) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"\"C:\\gs\\uninstgs.exe\" \"C:\\gs\\gs9.05\\uninst.exe\"", u"C:\\gs\\gs9.05\\uninst.exe"},
      {u"C:\\gs\\uninst.exe", u"\\gs\\uninst.ex"},  // no separator: from the third character
      {u"", u""},
      {u"ab", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseUninstallString(c.in), c.out) << ToUtf8(c.in);
}

TEST(FindGsInRegistry, FirstCompleteMatchInListingOrderWins) {
  TGsLocator locator;
  TTempDir dir;
  TFakeRegistry reg;
  const auto noDll = Install(dir, "8.0", true, false);
  const auto first = Install(dir, "9.05", true, true);
  const auto second = Install(dir, "9.10", true, true);
  reg.entries = {
      Entry(u"Other", u"Some Editor", first), Entry(u"GS8", u"GPL Ghostscript 8.0", noDll),
      Entry(u"Broken", u"GPL Ghostscript", first), Entry(u"GS905", u"gpl ghostscript 9.05", first),
      Entry(u"GS910", u"GPL Ghostscript 9.10", second)};
  // Entry "Broken" points at the complete folder, so GS905 matching shows that the subkey which
  // would not open was skipped.
  reg.entries[2].opens = false;  // a subkey that cannot be opened is passed over
  EXPECT_TRUE(locator.FindGsInRegistry(reg));
  // "Some Editor" fails the name check and GS8 lacks its DLL. The lowercase "gpl ghostscript 9.05"
  // still matches, and GS910 is never reached.
  EXPECT_EQ(locator.GsRegistryPath, first + u"bin\\gswin32c.exe");
  EXPECT_EQ(reg.open, 0) << "every key closed";
}

// A failed scan still leaves GsRegistryPath at the last candidate it checked: B's interpreter
// path, although B's folder has no interpreter.
TEST(FindGsInRegistry, NoCompleteMatchLeavesTheLastCandidate) {
  TGsLocator locator;
  TTempDir dir;
  TFakeRegistry reg;
  const auto noDll = Install(dir, "9.0", true, false);
  const auto noExe = Install(dir, "9.1", false, true);
  reg.entries = {Entry(u"A", u"GPL Ghostscript 9.0", noDll),
                 Entry(u"B", u"GPL Ghostscript", noExe)};
  EXPECT_FALSE(locator.FindGsInRegistry(reg));
  EXPECT_EQ(locator.GsRegistryPath, noExe + u"bin\\gswin32c.exe");

  reg.uninstallOpens = false;
  EXPECT_FALSE(locator.FindGsInRegistry(reg));
}

// An empty UninstallString parses to an empty folder, so the candidate "bin\gswin32c.exe" is
// relative and is resolved against the working directory. The directory is restored before any
// expectation, so a failure cannot leave it changed.
TEST(FindGsInRegistry, EmptyUninstallStringTriesTheCurrentFolder) {
  TGsLocator locator;
  TTempDir dir;
  Touch(dir / "bin\\gswin32c.exe");
  Touch(dir / "bin\\gsdll32.dll");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  TFakeRegistry reg;
  reg.entries = {{u"GS", {{u"DisplayName", {u"GPL Ghostscript"}}, {u"UninstallString", {u""}}}}};
  const bool found = locator.FindGsInRegistry(reg);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(found);
  EXPECT_EQ(locator.GsRegistryPath, u"bin\\gswin32c.exe");
}

// The first entry's non-text UninstallString throws before the valid GS entry is reached. The keys
// opened so far must still be closed while the exception unwinds.
TEST(FindGsInRegistry, NonTextValueStopsTheScanWithAnError) {
  TGsLocator locator;
  TTempDir dir;
  TFakeRegistry reg;
  const auto good = Install(dir, "9.05", true, true);
  reg.entries = {Entry(u"A", u"Tool", good), Entry(u"GS", u"GPL Ghostscript", good)};
  reg.entries[0].values[u"UninstallString"] = {u"\x01\x02", false};
  EXPECT_THROW(locator.FindGsInRegistry(reg), platform::ERegistryException);
  EXPECT_EQ(reg.open, 0) << "every key closed on the way out";
}

}  // namespace
