#include "platform/NamedLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsError.h"
#include "platform/SharedBlock.h"

namespace platform {

TNamedLock::TNamedLock(const std::u16string& name) {
  // Beside the user's named blocks, whatever temporary folder a process was given.
  const std::string sysName = TSharedBlock::SystemName(name);
  handle_.Reset(::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
  if (!handle_.Valid()) RaiseOSError(errno, "Cannot open lock \"" + sysName + "\"");
  struct stat st {};
  if (::fstat(handle_.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    RaiseOSError(EACCES, "Lock \"" + sysName + "\" belongs to someone else");
  }
  while (::flock(handle_.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) RaiseOSError(errno, "Cannot lock \"" + sysName + "\"");
  }
}

// Closing the descriptor drops the lock.
TNamedLock::~TNamedLock() = default;

}  // namespace platform
