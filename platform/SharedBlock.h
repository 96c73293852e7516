#pragma once
// A named block of shared memory that lives in the user's session and is gone once no process
// holds it any more.
//
// Windows: a named file mapping on the paging file under exactly the given name (no prefix, so in
// the session's namespace), mapped over SharedBlockSize bytes with full access; a mapping that
// cannot be mapped so counts as absent.
//
// POSIX keeps neither property by itself, so this implementation restores both:
//  - the system name is "/" + name + "." + uid, created owner-only (0600);
//  - a block not owned by the caller, open to group or others, or smaller than SharedBlockSize
//    counts as absent;
//  - every holder keeps a read lock (an open-file-description lock over the whole object); a block
//    that no one holds so has no holder: opening it gives nothing, creating it starts it afresh,
//    zeroed. Asking takes no lock, so probes never disturb each other.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Handle.h"

namespace platform {

constexpr std::size_t SharedBlockSize = 2560;

class TSharedBlock {
 public:
  // Creates the block, or joins the one that a live holder keeps (its contents stay as they are).
  // Raises EOSError when neither can be done.
  static std::unique_ptr<TSharedBlock> CreateOrOpen(const std::u16string& name);
  // Joins a block that a live holder keeps; nothing when it is absent or unusable. Never raises.
  static std::unique_ptr<TSharedBlock> OpenExisting(const std::u16string& name) noexcept;
  // Whether OpenExisting would find the block, without mapping it.
  static bool Exists(const std::u16string& name) noexcept;
  // Removes the block's name; holders keep what they mapped.
  static void Unlink(const std::u16string& name) noexcept;
  // The name the operating system knows the block by.
  static std::string SystemName(const std::u16string& name);

  TSharedBlock(const TSharedBlock&) = delete;
  TSharedBlock& operator=(const TSharedBlock&) = delete;
  ~TSharedBlock();

  // SharedBlockSize bytes, readable and writable.
  void* Data() const { return data_; }

 private:
  TSharedBlock(THandle h, void* data) : handle_(std::move(h)), data_(data) {}
  THandle handle_;  // holds the read lock for as long as the block is held
  void* data_;
};

}  // namespace platform
