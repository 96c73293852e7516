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

TNamedLock::TNamedLock(const std::u16string& name, const std::function<bool()>* keepWaiting) {
  // Beside the user's named blocks, whatever temporary folder a process was given.
  const std::string sysName = TSharedBlock::SystemName(name);
  handle_.Reset(::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
  if (!handle_.Valid()) RaiseOSError(errno, "Cannot open lock \"" + sysName + "\"");
  struct stat st {};
  if (::fstat(handle_.Get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    RaiseOSError(EACCES, "Lock \"" + sysName + "\" belongs to someone else");
  }
  // Without a question to ask, the wait blocks; with one, it polls so it can be given up.
  const int how = keepWaiting ? LOCK_EX | LOCK_NB : LOCK_EX;
  while (::flock(handle_.Get(), how) != 0) {
    if (errno == EWOULDBLOCK && keepWaiting) {
      if (!(*keepWaiting)()) return;
      ::usleep(20000);
    } else if (errno != EINTR) {
      RaiseOSError(errno, "Cannot lock \"" + sysName + "\"");
    }
  }
  held_ = true;
}

// Closing the descriptor drops the lock.
TNamedLock::~TNamedLock() = default;

}  // namespace platform
