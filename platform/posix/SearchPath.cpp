/*
 * Looks for an executable regular file of the given name in each PATH folder in order, returning
 * the first match.
 */
#include "platform/SearchPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Utf.h"

namespace platform {

std::optional<std::u16string> FindOnSearchPath(const std::u16string& name) {
  const char* path = std::getenv("PATH");
  const std::string file = ToUtf8(name);
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // Uses <= so that a trailing colon still yields its empty last entry.
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry means the current folder: "a::b" is searched as a, ., b.
    std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
    candidate += '/';
    candidate += file;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return FromUtf8(candidate);
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace platform
