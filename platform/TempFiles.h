#pragma once
// The temporary folder and its reserved names.
#include <string>

namespace platform {

// The temporary folder, ending with a path separator.
std::u16string GetTempPath();

struct TTempName {
  std::u16string Path;  // folder + prefix + hexadecimal number + ".tmp"
  bool Reserved;        // the empty reservation file was created, owner-only
};

// Picks a number that no "<prefix><HEX>.tmp" in `folder` uses yet and creates that empty file, so
// that no other process is handed the same number while it exists. When no file can be created
// (the folder is missing or not writable) the name is still returned, unreserved.
TTempName GetTempFileName(const std::u16string& folder, const std::u16string& prefix);

}  // namespace platform
