/*
 * Finds the user's home and configuration folders, each ending in a slash, checks write access,
 * and creates chains of folders.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/OsError.h"
#include "platform/Utf.h"

namespace platform {

namespace {

std::u16string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return FromUtf8(folder);
}

}  // namespace

std::u16string UserHomeFolder() {
  // An absolute HOME wins; otherwise the password database is asked for the real user's entry.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return WithSlash(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
  if (!found || !entry.pw_dir || entry.pw_dir[0] != '/') {
    // Raises the lookup's own error, or ENOENT when it found no absolute home.
    RaiseOSError(error ? error : ENOENT, "Cannot find the user's home folder");
  }
  return WithSlash(entry.pw_dir);
}

std::u16string UserConfigFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return WithSlash(config);
  }
  return UserHomeFolder() + u".config/";
}

bool MayWrite(const std::u16string& path) {
  // A path ending in a slash is a folder, which also needs search rights.
  return ::access(ToUtf8(path).c_str(), W_OK | (path.ends_with(u'/') ? X_OK : 0)) == 0;
}

void MakeFolders(const std::u16string& folder) {
  const std::string path = ToUtf8(folder);
  std::size_t end = path.find('/', 1);
  for (;; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    // Creates each prefix that ends before a slash with owner-only rights, and EEXIST is accepted;
    // for /h/u/x/ that is /h, /h/u, /h/u/x.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      RaiseOSError(errno, "Cannot create folder \"" + part + "\"");
    }
    if (end == std::string::npos || end + 1 == path.size()) return;
  }
}

}  // namespace platform
