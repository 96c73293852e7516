/*
 * Wraps POSIX descriptors as TFile objects and answers questions about paths with stat. Each call
 * first rejects paths that fail IsUsablePath, converts the UTF-16 path to UTF-8, and opens through
 * OpenRetrying, which adds close-on-exec and repeats opens that a signal interrupted. CreateNew
 * and CreateAlways give owner-only rights and refuse a final symbolic link. Failures throw
 * EFCreateError or EFOpenError carrying errno and the UTF-8 path.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    // Another file already has the name, which is no error, so the caller can choose another name.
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
  // open succeeds on a folder opened for reading, so folders are refused here with EISDIR.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw EFOpenError(EISDIR, p);
  }
  return TFile(THandle(fd));
}

TFile TFile::OpenExisting(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFOpenError(EINVAL, p);
  const int fd = OpenRetrying(p, O_RDWR, 0);
  if (fd < 0) throw EFOpenError(errno, p);
  return TFile(THandle(fd));
}

TFile TFile::OpenForChildToWrite(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFCreateError(EINVAL, p);
  // No O_EXCL or O_TRUNC, and 0666 before the umask: an existing file is reused as it is.
  const int fd = OpenRetrying(p, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) throw EFCreateError(errno, p);
  return TFile(THandle(fd));
}

std::u16string TFile::PathForChild() const {
#ifdef __linux__
  // A path through this process's descriptor table; on systems other than Linux the result is
  // empty.
  return FromUtf8("/proc/self/fd/" + std::to_string(handle_.Get()));
#else
  return std::u16string();
#endif
}

bool TFile::Seek(int64_t offset) noexcept {
  // Succeeds only when the new position equals the offset asked for.
  return ::lseek(handle_.Get(), static_cast<off_t>(offset), SEEK_SET) == offset;
}

bool TFile::Truncate(int64_t size) noexcept {
  int rc;
  do {
    rc = ::ftruncate(handle_.Get(), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void TFile::TakeAccessOf(const std::u16string& other) noexcept {
  struct stat st {};
  // A path that cannot be examined leaves this file as it is.
  if (!IsUsablePath(other) || ::stat(ToUtf8(other).c_str(), &st) != 0) return;
  // Owner and group first: changing them may clear the set-id bits the mode then restores.
  (void)::fchown(handle_.Get(), st.st_uid, st.st_gid);
  (void)::fchmod(handle_.Get(), st.st_mode & 07777);
}

int64_t TFile::Read(void* buffer, int64_t count) noexcept {
  return posix::ReadSome(handle_.Get(), buffer, count);
}

int64_t TFile::Write(const void* buffer, int64_t count) noexcept {
  return posix::WriteAll(handle_.Get(), buffer, count);
}

int64_t TFile::Size() const noexcept {
  struct stat st {};
  // A failed fstat reads as size 0.
  return ::fstat(handle_.Get(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

void TFile::Flush(const std::u16string& pathForErrors) {
  // EINVAL means the descriptor cannot be synced, which is not treated as a failure.
  if (::fsync(handle_.Get()) != 0 && errno != EINVAL) {
    throw EFCreateError(errno, ToUtf8(pathForErrors));
  }
}

bool FileExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  struct stat st {};
  return ::stat(ToUtf8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

TFileStamp FileStampOf(const std::u16string& path) noexcept {
  TFileStamp stamp;
  struct stat st {};
  // An unreadable path returns the stamp as it was default-constructed, before Exists is set.
  if (!IsUsablePath(path) || ::stat(ToUtf8(path).c_str(), &st) != 0) return stamp;
  stamp.Exists = true;
  stamp.Volume = static_cast<uint64_t>(st.st_dev);
  stamp.Id = static_cast<uint64_t>(st.st_ino);
  stamp.Size = static_cast<int64_t>(st.st_size);
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
  stamp.Modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.Changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

bool DirectoryExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  struct stat st {};
  return ::stat(ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::u16string& path) noexcept {
  return IsUsablePath(path) && ::unlink(ToUtf8(path).c_str()) == 0;
}

std::u16string FollowLinks(const std::u16string& path) {
  std::string p = ToUtf8(path);
  // As the system does: a bounded number of links, so a loop of links ends.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    // The walk ends at the first path that is not a link or cannot be examined, and that path is
    // returned.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // An st_size of 0, as some system links report, falls back to 4096; the extra byte lets a
    // result that fills the buffer be seen as cut short.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) break;
    target.resize(static_cast<std::size_t>(n));
    // A relative target is taken from the link's folder: /a/b/link pointing to c becomes /a/b/c.
    if (target[0] != '/') {
      const std::size_t slash = p.rfind('/');
      target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
    }
    p = target;
  }
  return FromUtf8(p);
}

void RenameFile(const std::u16string& from, const std::u16string& to) {
  // Errors name the destination path, even when the source is the unusable one.
  if (!IsUsablePath(from) || !IsUsablePath(to)) throw EFCreateError(EINVAL, ToUtf8(to));
  if (::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) != 0) {
    throw EFCreateError(errno, ToUtf8(to));
  }
}

}  // namespace platform
