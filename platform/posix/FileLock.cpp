/*
 * Takes an exclusive flock on a lock file that must belong to the caller, creating it with
 * owner-only rights; the lock lasts while the descriptor in handle_ stays open.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsError.h"
#include "platform/Utf.h"

namespace platform {

TFileLock::TFileLock(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  handle_.Reset(::open(p.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!handle_.Valid()) RaiseOSError(errno, "Cannot open lock file \"" + p + "\"");
  struct stat st {};
  if (::fstat(handle_.Get(), &st) != 0 || st.st_uid != ::geteuid() || !S_ISREG(st.st_mode)) {
    RaiseOSError(EACCES, "Lock file \"" + p + "\" belongs to someone else");
  }
  // Blocks until the lock is free; a signal only restarts the wait.
  while (::flock(handle_.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) RaiseOSError(errno, "Cannot lock \"" + p + "\"");
  }
}

}  // namespace platform
