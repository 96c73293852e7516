#pragma once
// Finds the Ghostscript console interpreter: a private copy in a folder "gs" beside the program
// first, else an installed Ghostscript.
//
// Windows: gs\gswin32c.exe with gs\gsdll32.dll beside the program, else the first "GPL
// Ghostscript" entry of the registry's Uninstall list whose bin folder holds both files.
// POSIX: gs/gs with gs/libgs.so beside the program, else "gs" on the executable search path.
#include <string>

#include "platform/Registry.h"

// The locator's state: the interpreter path of the latest candidate of the installed-programs
// search, empty until a search has formed one.
class TGsLocator {
 public:
  std::u16string GsRegistryPath;

  // The interpreter's full path, or empty when none was found.
  std::u16string GetGsExePath();
  // The installed Ghostscript: true when found, with its path in GsRegistryPath.
  bool FindGsInRegistry();
  // The Uninstall scan itself, over any registry.
  bool FindGsInRegistry(const platform::IRegistry& registry);
};

// The part of an uninstall command that names a file in the installation folder: the text behind
// the first `" "` (quote, blank, quote) without its last character.
std::u16string ParseUninstallString(const std::u16string& s);
