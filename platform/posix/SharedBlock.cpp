#include "platform/SharedBlock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

// Holds are open-file-description record locks over the whole object: a holder keeps a read lock,
// a creator a write lock only while it zeroes the block. Asking whether anyone holds it takes no
// lock at all, so two processes asking at once never see each other as a holder (a probe that
// locked would make a block left behind look alive to another probe, or keep a creator from
// starting it afresh).
bool SetLock(int fd, short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// Takes the shared hold. A creator keeps the block exclusively only while it zeroes it, so waiting
// is short; a descriptor that still cannot be held after a second is given up.
bool TakeSharedHold(int fd) {
  for (int i = 0; i < 1000; ++i) {
    if (SetLock(fd, F_RDLCK)) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// True when no other descriptor holds the block.
bool Unheld(int fd) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_UNLCK;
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
    ::close(fd);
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
  if (SetLock(fd.Get(), F_WRLCK)) {
    // New, or left behind by holders that are gone: start afresh.
    if (st.st_size < static_cast<off_t>(SharedBlockSize) &&
        ::ftruncate(fd.Get(), SharedBlockSize) != 0) {
      RaiseOSError(errno, "Cannot size shared block \"" + sysName + "\"");
    }
    data = MapBlock(fd.Get());
    if (!data) RaiseOSError(errno, "Cannot map shared block \"" + sysName + "\"");
    std::memset(data, 0, SharedBlockSize);
    if (!SetLock(fd.Get(), F_RDLCK)) {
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
