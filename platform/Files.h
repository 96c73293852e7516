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
  // Opens an existing file for reading and writing in place, at its start; nothing is emptied.
  // Raises EFOpenError.
  static TFile OpenExisting(const std::u16string& path);
  // Opens the file for a child process to write, made if missing (with the usual rights, as the
  // child would make it), links followed, nothing emptied. Raises EFCreateError.
  static TFile OpenForChildToWrite(const std::u16string& path);

  // Both return the bytes moved; a failure counts as 0.
  int64_t Read(void* buffer, int64_t count) noexcept;
  int64_t Write(const void* buffer, int64_t count) noexcept;
  // The file's current size; 0 when it cannot be told.
  int64_t Size() const noexcept;
  // Moves to `offset` from the start; false on failure.
  bool Seek(int64_t offset) noexcept;
  // Cuts the file (or extends it) to `size` bytes; false on failure.
  bool Truncate(int64_t size) noexcept;
  // Gives this file the access rights of the file at `other` (POSIX: its mode bits, and its owner
  // and group where this process may set them). Windows: the folder's inherited rights stay.
  void TakeAccessOf(const std::u16string& other) noexcept;
  // Raises EOSError when the data cannot be made durable (a write is only known to have failed
  // when this fails).
  void Flush(const std::u16string& pathForErrors);
  void Close() noexcept { handle_.Reset(); }
  // For handing the open file to a child process as one of its standard streams.
  NativeHandle NativeHandleForChild() const { return handle_.Get(); }
  // A path by which a child that keeps this file open (TStdio::Keep) reaches it, whatever its
  // real name: "/proc/self/fd/N" on Linux; empty where there is none.
  std::u16string PathForChild() const;

 private:
  explicit TFile(THandle h) : handle_(std::move(h)) {}
  THandle handle_;
};

// What a file at a path is at one moment: which file it is and its stamps. Two stamps of one path
// differ when the file was made, replaced, written or resized in between. Links are followed.
struct TFileStamp {
  bool Exists = false;
  uint64_t Volume = 0;
  uint64_t Id = 0;
  int64_t Size = 0;
  int64_t Modified = 0;  // nanoseconds (POSIX) or 100-nanosecond ticks (Windows)
  int64_t Changed = 0;   // POSIX: the inode's change time; Windows: 0
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const std::u16string& path) noexcept;

// A regular file is at `path`, symbolic links followed.
bool FileExists(const std::u16string& path) noexcept;
// A folder is at `path`, symbolic links followed.
bool DirectoryExists(const std::u16string& path) noexcept;
// Removes a file; false when it could not be removed.
bool DeleteFile(const std::u16string& path) noexcept;
// The file a path finally names once symbolic links are followed (the last link's target, which
// may not exist yet); the path itself when it is no link. Windows: the path itself.
std::u16string FollowLinks(const std::u16string& path);

// Replaces `to` by `from` in one step; raises EFCreateError naming `to`.
void RenameFile(const std::u16string& from, const std::u16string& to);

// A path that the file system may be given: no NUL inside.
bool IsUsablePath(const std::u16string& path) noexcept;

// The path holds bytes that are no text (a POSIX name's bytes that are no UTF-8, carried as U+DC80
// to U+DCFF): a program that reads its arguments as UTF-8 (Ghostscript does) cannot be given it.
bool HoldsBytesThatAreNoText(const std::u16string& path) noexcept;

}  // namespace platform
