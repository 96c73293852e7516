#pragma once
// Files the system creates and reads: the spool file, the title read from it, the settings file.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Handle.h"

namespace platform {

#ifdef _WIN32
constexpr char16_t PathDelim = u'\\';
#else
constexpr char16_t PathDelim = u'/';
#endif

class TFile {
 public:
  // Creates a new file, readable and writable by its owner only (on Windows: with the folder's
  // inherited rights, which for the temporary folder are the user's own). A name that exists
  // already, a link included, is never opened: the result is then empty. Any other failure raises
  // EFCreateError.
  static std::optional<TFile> CreateNew(const std::u16string& path);
  // Creates the file or empties the one there, owner-only for a new file; raises EFCreateError.
  static TFile CreateAlways(const std::u16string& path);
  // Opens an existing file for reading; raises EFOpenError.
  static TFile OpenRead(const std::u16string& path);

  // Both return the bytes moved; a failure counts as 0.
  int64_t Read(void* buffer, int64_t count) noexcept;
  int64_t Write(const void* buffer, int64_t count) noexcept;
  // The file's current size; 0 when it cannot be told.
  int64_t Size() const noexcept;
  // Raises EOSError when the data cannot be made durable (a write is only known to have failed
  // when this fails).
  void Flush(const std::u16string& pathForErrors);
  void Close() noexcept { handle_.Reset(); }
  // For handing the open file to a child process as one of its standard streams.
  NativeHandle NativeHandleForChild() const { return handle_.Get(); }

 private:
  explicit TFile(THandle h) : handle_(std::move(h)) {}
  THandle handle_;
};

// A regular file is at `path`, symbolic links followed.
bool FileExists(const std::u16string& path) noexcept;
// A folder is at `path`, symbolic links followed.
bool DirectoryExists(const std::u16string& path) noexcept;
// Removes a file; false when it could not be removed.
bool DeleteFile(const std::u16string& path) noexcept;
// Replaces `to` by `from` in one step; raises EFCreateError naming `to`.
void RenameFile(const std::u16string& from, const std::u16string& to);

// A path that the file system may be given: no NUL inside.
bool IsUsablePath(const std::u16string& path) noexcept;

}  // namespace platform
