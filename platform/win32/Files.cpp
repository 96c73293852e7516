/*
 * Creates, opens, reads, writes and inspects files through Win32 handles, turning failed path
 * checks and system errors into the layer's file exceptions. Each TFile factory runs IsUsablePath
 * first, then CreateFileW with its own access, sharing and disposition, and wraps the result in a
 * THandle that closes it. Reads and writes go through the shared piecewise helpers. The free
 * functions answer questions about a path, or change a path, without keeping a handle open.
 */
#include "platform/Files.h"

#include "platform/win32/Api.h"
#include "platform/win32/HandleIo.h"

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Wide.h"

namespace platform {
namespace {

// Other programs may read, write, rename or delete a file while it is open with this sharing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Callers read LastError straight after a failed Open, before any other call can overwrite the
// thread's last error.
HANDLE Open(const std::u16string& path, DWORD access, DWORD share, DWORD disposition) {
  return win32::Checked(::CreateFileW(win32::Wide(path), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

int LastError() {
  return static_cast<int>(::GetLastError());
}

}  // namespace

std::optional<TFile> TFile::CreateNew(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  // The name is checked before the system sees it, so an unusable path fails as
  // ERROR_INVALID_NAME.
  if (!IsUsablePath(path)) throw EFCreateError(ERROR_INVALID_NAME, p);
  // CREATE_NEW fails for any name that exists, a link included: nothing there is ever opened.
  const HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  if (!h) {
    const int e = LastError();
    // A name that is already taken is reported as an empty optional rather than thrown, so the
    // caller can tell it apart from a real failure.
    if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) return std::nullopt;
    throw EFCreateError(e, p);
  }
  return TFile(THandle(h));
}

TFile TFile::CreateAlways(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFCreateError(ERROR_INVALID_NAME, p);
  // CREATE_ALWAYS empties a file that is already there, and while the file is open others may only
  // read it.
  const HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  if (!h) throw EFCreateError(LastError(), p);
  return TFile(THandle(h));
}

TFile TFile::OpenRead(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFOpenError(ERROR_INVALID_NAME, p);
  // A folder cannot be opened this way (that needs FILE_FLAG_BACKUP_SEMANTICS): it fails here.
  const HANDLE h = Open(path, GENERIC_READ, kShareAll, OPEN_EXISTING);
  if (!h) throw EFOpenError(LastError(), p);
  return TFile(THandle(h));
}

int64_t TFile::Read(void* buffer, int64_t count) noexcept {
  return win32::ReadSome(handle_.Get(), buffer, count);
}

int64_t TFile::Write(const void* buffer, int64_t count) noexcept {
  return win32::WriteAll(handle_.Get(), buffer, count);
}

TFile TFile::OpenExisting(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFOpenError(ERROR_INVALID_NAME, p);
  // Opens for update without creating anything, so a missing file throws EFOpenError.
  const HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  if (!h) throw EFOpenError(LastError(), p);
  return TFile(THandle(h));
}

TFile TFile::OpenForChildToWrite(const std::u16string& path) {
  const std::string p = ToUtf8(path);
  if (!IsUsablePath(path)) throw EFCreateError(ERROR_INVALID_NAME, p);
  // OPEN_ALWAYS creates a missing file and keeps the content of an existing one, with write access
  // only and every kind of sharing.
  const HANDLE h = Open(path, GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
  if (!h) throw EFCreateError(LastError(), p);
  return TFile(THandle(h));
}

std::u16string TFile::PathForChild() const {
  return std::u16string();
}

bool TFile::Seek(int64_t offset) noexcept {
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  // The offset counts from the file's start. A position past the end is not an error.
  return ::SetFilePointerEx(handle_.Get(), to, nullptr, FILE_BEGIN);
}

bool TFile::Truncate(int64_t size) noexcept {
  // SetEndOfFile cuts or extends the file at the current position, so the Seek must succeed first.
  // The pointer is left at size afterwards.
  return Seek(size) && ::SetEndOfFile(handle_.Get());
}

void TFile::TakeAccessOf(const std::u16string&) noexcept {}

int64_t TFile::Size() const noexcept {
  LARGE_INTEGER size{};
  // A failed query reads as size 0, the same as an empty file.
  return ::GetFileSizeEx(handle_.Get(), &size) ? size.QuadPart : 0;
}

void TFile::Flush(const std::u16string& pathForErrors) {
  // The path is used only to name the file in the EFCreateError.
  if (!::FlushFileBuffers(handle_.Get())) throw EFCreateError(LastError(), ToUtf8(pathForErrors));
}

bool FileExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  const DWORD a = ::GetFileAttributesW(win32::Wide(path));
  // A folder counts as absent here; DirectoryExists answers for folders.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

TFileStamp FileStampOf(const std::u16string& path) noexcept {
  TFileStamp stamp;
  if (!IsUsablePath(path)) return stamp;
  // Opened for no access at all: the stamps can be read while any other program writes the file.
  const HANDLE h =
      ::CreateFileW(win32::Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  // A folder gives no stamp, so Exists stays false just as it does for a missing file.
  if (::GetFileInformationByHandle(h, &info) &&
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    stamp.Exists = true;
    stamp.Volume = info.dwVolumeSerialNumber;
    // The volume serial together with the 64-bit file index identifies the file itself, so two
    // hard links to one file give equal Volume and Id.
    stamp.Id = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.Size =
        static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    // A FILETIME in 100-nanosecond ticks, joined from its two halves the same way as Size.
    stamp.Modified =
        static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                             info.ftLastWriteTime.dwLowDateTime);
  }
  ::CloseHandle(h);
  return stamp;
}

bool DirectoryExists(const std::u16string& path) noexcept {
  if (!IsUsablePath(path)) return false;
  const DWORD a = ::GetFileAttributesW(win32::Wide(path));
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFile(const std::u16string& path) noexcept {
  // An unusable path gives false without any call to the system.
  return IsUsablePath(path) && ::DeleteFileW(win32::Wide(path));
}

std::u16string FollowLinks(const std::u16string& path) {
  // The path is returned unchanged; links are not resolved here.
  return path;
}

void RenameFile(const std::u16string& from, const std::u16string& to) {
  if (!IsUsablePath(from) || !IsUsablePath(to)) throw EFCreateError(ERROR_INVALID_NAME, ToUtf8(to));
  // Replaces an existing target and returns only once the move is written through. Errors name the
  // target path.
  if (!::MoveFileExW(win32::Wide(from), win32::Wide(to),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throw EFCreateError(LastError(), ToUtf8(to));
  }
}

}  // namespace platform
