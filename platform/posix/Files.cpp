#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/posix/FdIo.h"

namespace platform {
namespace {

int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::optional<TFile> TFile::CreateNew(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFCreateError(EINVAL, p);
  const int fd = OpenRetrying(p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    throw EFCreateError(errno, p);
  }
  return TFile(THandle(fd));
}

TFile TFile::CreateAlways(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFCreateError(EINVAL, p);
  const int fd = OpenRetrying(p, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) throw EFCreateError(errno, p);
  return TFile(THandle(fd));
}

TFile TFile::OpenRead(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFOpenError(EINVAL, p);
  const int fd = OpenRetrying(p, O_RDONLY, 0);
  if (fd < 0) throw EFOpenError(errno, p);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw EFOpenError(EISDIR, p);
  }
  return TFile(THandle(fd));
}

int64_t TFile::Read(void* buffer, int64_t count) noexcept {
  return posix::ReadSome(handle_.Get(), buffer, count);
}

int64_t TFile::Write(const void* buffer, int64_t count) noexcept {
  return posix::WriteAll(handle_.Get(), buffer, count);
}

int64_t TFile::Size() const noexcept {
  struct stat st {};
  return ::fstat(handle_.Get(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

void TFile::Flush(const std::u16string& pathForErrors) {
  if (::fsync(handle_.Get()) != 0 && errno != EINVAL) {
    throw EFCreateError(errno, ToUtf8(pathForErrors));
  }
}

bool FileExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  struct stat st {};
  return ::stat(ToUtf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  struct stat st {};
  return ::stat(ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::u16string& path) noexcept {
  return IsUsablePath(path) && ::unlink(ToUtf8(path).c_str()) == 0;
}

void RenameFile(const std::u16string& from, const std::u16string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) throw EFCreateError(EINVAL, ToUtf8(to));
  if (::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) != 0) {
    throw EFCreateError(errno, ToUtf8(to));
  }
}

}  // namespace platform
