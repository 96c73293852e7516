/*
 * Finds the temporary folder and reserves a fresh file name in a folder by creating an empty file
 * there.
 */
#include "platform/TempFiles.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Utf.h"

namespace platform {

std::u16string GetTempPath() {
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR gives /tmp/.
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return FromUtf8(folder);
}

TTempName GetTempFileName(const std::u16string& folder, const std::u16string& prefix) {
  // Like the Windows service: a 16-bit number, never 0, first guess from the clock, then counting
  // up past every number in use.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned number = static_cast<unsigned>(now.tv_nsec ^ now.tv_sec ^ ::getpid()) & 0xFFFF;
  std::u16string candidate;
  for (int tries = 0; tries < 0x10000; ++tries, number = (number + 1) & 0xFFFF) {
    if (number == 0) continue;
    char hex[8];
    // Upper-case hex: number 0x1A2B makes prefix1A2B.tmp.
    std::snprintf(hex, sizeof hex, "%X", number);
    candidate = folder + prefix + FromUtf8(hex) + u".tmp";
    const int fd = ::open(ToUtf8(candidate).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      // The empty file stays, keeping the name taken until the caller uses it.
      return {candidate, true};
    }
    // Any error other than a taken name ends the search; the last name tried comes back with
    // false.
    if (errno != EEXIST) break;
  }
  return {candidate, false};
}

}  // namespace platform
