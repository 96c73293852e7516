/*
 * Finds the Ghostscript console interpreter. GetGsExePath tries the private copy beside the
 * executable, which needs both interpreter and library. Otherwise it calls FindGsInRegistry, which
 * scans the Uninstall subkeys on Windows and searches the executable path for "gs" elsewhere. A
 * found installation's interpreter path is left in GsRegistryPath.
 */
#include "job/GetGsExePath.h"

#include <algorithm>

#include "platform/ExePath.h"
#include "platform/Files.h"
#include "platform/SearchPath.h"

namespace {

#ifdef _WIN32
constexpr const char16_t* kLocalInterpreter = u"/gs/gswin32c.exe";
constexpr const char16_t* kLocalLibrary = u"/gs/gsdll32.dll";
#else
constexpr const char16_t* kLocalInterpreter = u"gs/gs";
constexpr const char16_t* kLocalLibrary = u"gs/libgs.so";
#endif

constexpr const char16_t* kUninstallKey =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char16_t* kMarker = u"GPL GHOSTSCRIPT";
constexpr const char16_t* kBinInterpreter = u"bin\\gswin32c.exe";
constexpr const char16_t* kBinLibrary = u"bin\\gsdll32.dll";

// Registry paths are Windows paths: the folder part ends at the last backslash or colon.
std::u16string WindowsFolderPart(const std::u16string& path) {
  const std::size_t p = path.find_last_of(u"\\:");
  return p == std::u16string::npos ? std::u16string() : path.substr(0, p + 1);
}

std::u16string UpperAscii(std::u16string s) {
  for (auto& c : s) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return s;
}

}  // namespace

std::u16string ParseUninstallString(const std::u16string& s) {
  const std::size_t sep = s.find(u"\" \"");
  // Without the separator the text is taken from the third character on.
  const std::size_t from = sep == std::u16string::npos ? 2 : sep + 3;
  // Returns empty when the separator ends the string, or when the text is shorter than three
  // characters.
  if (from >= s.size()) return std::u16string();
  std::u16string taken = s.substr(from);
  taken.pop_back();
  return taken;
}

bool TGsLocator::FindGsInRegistry(const platform::IRegistry& registry) {
  std::vector<std::u16string> names;
  {
    const auto key = registry.OpenKeyReadOnly(kUninstallKey);
    if (!key) return false;
    names = key->SubKeyNames();
  }
  for (const auto& name : names) {
    const auto sub = registry.OpenKeyReadOnly(std::u16string(kUninstallKey) + u"\\" + name);
    if (!sub) continue;
    const std::u16string displayName = sub->ReadString(u"DisplayName");
    const std::u16string uninstall = sub->ReadString(u"UninstallString");
    // The match folds only ASCII letters, so a DisplayName holding "Gpl Ghostscript" matches.
    if (displayName.empty() || UpperAscii(displayName).find(kMarker) == std::u16string::npos) {
      continue;
    }
    const std::u16string folder = WindowsFolderPart(ParseUninstallString(uninstall));
    // This is set for every matching entry, even when its files are missing. After a failed scan
    // it holds the last candidate tried.
    GsRegistryPath = folder + kBinInterpreter;
    if (platform::FileExists(GsRegistryPath) && platform::FileExists(folder + kBinLibrary)) {
      return true;
    }
  }
  return false;
}

bool TGsLocator::FindGsInRegistry() {
#ifdef _WIN32
  return FindGsInRegistry(*platform::LocalMachineRegistry());
#else
  const auto found = platform::FindOnSearchPath(u"gs");
  if (!found) return false;
  GsRegistryPath = *found;
  return true;
#endif
}

std::u16string TGsLocator::GetGsExePath() {
  const std::u16string folder = platform::ExecutableFolder();
  const std::u16string interpreter = folder + kLocalInterpreter;
  if (platform::FileExists(interpreter)) {
    // A private interpreter without its library gives an empty result, with no fallback to an
    // installed copy.
    return platform::FileExists(folder + kLocalLibrary) ? interpreter : std::u16string();
  }
  return FindGsInRegistry() ? GsRegistryPath : std::u16string();
}
