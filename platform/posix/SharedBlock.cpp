#include "platform/SharedBlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/OsError.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// Usable: a shared-memory object of ours that nobody else may touch.
bool Trusted(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Takes the shared hold. A creator keeps the block exclusively only while it zeroes it, so waiting
// is short; a descriptor that still cannot be held after a second is given up.
bool TakeSharedHold(int fd) {
  for (int i = 0; i < 1000; ++i) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// True when no process holds the block: an exclusive lock can be had.
bool Unheld(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void* MapBlock(int fd) {
  void* p = ::mmap(nullptr, SharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// Opens a held block; -1 when absent. `forWriteCheck` asks only whether it could be opened.
int OpenHeld(const std::string& sysName) {
  const int fd = ::shm_open(sysName.c_str(), O_RDWR | O_NOFOLLOW, 0);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !Trusted(st) || st.st_size < static_cast<off_t>(SharedBlockSize) ||
      Unheld(fd)) {
    ::close(fd);  // closing also drops an exclusive lock taken by the test
    return -1;
  }
  return fd;
}

}  // namespace

std::string TSharedBlock::SystemName(const std::u16string& name) {
  return "/" + ToUtf8(name) + "." + std::to_string(::geteuid());
}

std::unique_ptr<TSharedBlock> TSharedBlock::CreateOrOpen(const std::u16string& name) {
  const std::string sysName = SystemName(name);
  THandle fd(::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
  if (!fd.Valid()) RaiseOSError(errno, "Cannot create shared block \"" + sysName + "\"");
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0)
    RaiseOSError(errno, "Cannot create shared block \"" + sysName + "\"");
  if (!Trusted(st)) {
    RaiseOSError(EACCES, "Shared block \"" + sysName + "\" belongs to someone else");
  }
  void* data = nullptr;
  if (Unheld(fd.Get())) {
    // New, or left behind by holders that are gone: start afresh.
    if (st.st_size < static_cast<off_t>(SharedBlockSize) &&
        ::ftruncate(fd.Get(), SharedBlockSize) != 0) {
      RaiseOSError(errno, "Cannot size shared block \"" + sysName + "\"");
    }
    data = MapBlock(fd.Get());
    if (!data) RaiseOSError(errno, "Cannot map shared block \"" + sysName + "\"");
    std::memset(data, 0, SharedBlockSize);
    if (::flock(fd.Get(), LOCK_SH) != 0) {
      const int e = errno;
      ::munmap(data, SharedBlockSize);
      RaiseOSError(e, "Cannot hold shared block \"" + sysName + "\"");
    }
  } else {
    if (!TakeSharedHold(fd.Get())) {
      RaiseOSError(errno ? errno : EAGAIN, "Cannot hold shared block \"" + sysName + "\"");
    }
    if (::fstat(fd.Get(), &st) != 0 || st.st_size < static_cast<off_t>(SharedBlockSize)) {
      RaiseOSError(EINVAL, "Shared block \"" + sysName + "\" is too small");
    }
    data = MapBlock(fd.Get());
    if (!data) RaiseOSError(errno, "Cannot map shared block \"" + sysName + "\"");
  }
  return std::unique_ptr<TSharedBlock>(new TSharedBlock(std::move(fd), data));
}

std::unique_ptr<TSharedBlock> TSharedBlock::OpenExisting(const std::u16string& name) noexcept {
  try {
    THandle fd(OpenHeld(SystemName(name)));
    if (!fd.Valid() || !TakeSharedHold(fd.Get())) return nullptr;
    void* data = MapBlock(fd.Get());
    if (!data) return nullptr;
    return std::unique_ptr<TSharedBlock>(new TSharedBlock(std::move(fd), data));
  } catch (...) {
    return nullptr;
  }
}

bool TSharedBlock::Exists(const std::u16string& name) noexcept {
  try {
    THandle fd(OpenHeld(SystemName(name)));
    return fd.Valid();
  } catch (...) {
    return false;
  }
}

void TSharedBlock::Unlink(const std::u16string& name) noexcept {
  try {
    ::shm_unlink(SystemName(name).c_str());
  } catch (...) {
  }
}

TSharedBlock::~TSharedBlock() {
  if (data_) ::munmap(data_, SharedBlockSize);
}

}  // namespace platform
