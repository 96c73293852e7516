#pragma once
// The user's own folders, for a program installed where its own folder takes no files.
#include <string>

namespace platform {

// The user's home folder, ending with a path separator ($HOME, else the account's home; on Windows
// %USERPROFILE%). Raises when there is none.
std::u16string UserHomeFolder();
// Where the user's programs keep their settings, ending with a path separator:
// $XDG_CONFIG_HOME when absolute, else ~/.config/ (on Windows %APPDATA%). Raises when there is
// none.
std::u16string UserConfigFolder();
// Whether this process may write `path` (a folder: make files in it). No file is made.
bool MayWrite(const std::u16string& path);
// Makes `folder` and every missing folder above it, private to the user. An existing folder is
// left as it is.
void MakeFolders(const std::u16string& folder);

}  // namespace platform
