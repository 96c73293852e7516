#pragma once
#include <string>

// Ghostscript's latest output line as shown to the user: without its first three and last three
// characters (empty for six characters or fewer).
inline std::u16string StatusLineCut(const std::u16string& line) {
  return line.size() > 6 ? line.substr(3, line.size() - 6) : std::u16string();
}
