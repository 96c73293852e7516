#include "platform/SharedBlock.h"

#include "platform/OsError.h"
#include "platform/Utf.h"
#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {
namespace {

// A view over the whole block with full access; nothing when the mapping is smaller or read-only.
void* MapBlock(HANDLE mapping) {
  return ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, SharedBlockSize);
}

HANDLE OpenByName(const std::u16string& name) {
  return ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, win32::Wide(name));
}

}  // namespace

// Windows knows the block by exactly its name, in the session's own namespace.
std::string TSharedBlock::SystemName(const std::u16string& name) {
  return ToUtf8(name);
}

std::unique_ptr<TSharedBlock> TSharedBlock::CreateOrOpen(const std::u16string& name) {
  // On the paging file; a block of that name that exists already is joined with its contents.
  THandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(SharedBlockSize), win32::Wide(name)));
  if (!mapping.Valid()) {
    RaiseOSError(static_cast<int>(::GetLastError()),
                 "Cannot create shared block \"" + ToUtf8(name) + "\"");
  }
  void* data = MapBlock(mapping.Get());
  if (!data) {
    RaiseOSError(static_cast<int>(::GetLastError()),
                 "Cannot map shared block \"" + ToUtf8(name) + "\"");
  }
  return std::unique_ptr<TSharedBlock>(new TSharedBlock(std::move(mapping), data));
}

std::unique_ptr<TSharedBlock> TSharedBlock::OpenExisting(const std::u16string& name) noexcept {
  try {
    THandle mapping(OpenByName(name));
    if (!mapping.Valid()) return nullptr;
    void* data = MapBlock(mapping.Get());
    if (!data) return nullptr;
    return std::unique_ptr<TSharedBlock>(new TSharedBlock(std::move(mapping), data));
  } catch (...) {
    return nullptr;  // no memory for the object
  }
}

bool TSharedBlock::Exists(const std::u16string& name) noexcept {
  return THandle(OpenByName(name)).Valid();
}

// The name goes with the last handle; there is nothing to remove.
void TSharedBlock::Unlink(const std::u16string&) noexcept {}

TSharedBlock::~TSharedBlock() {
  if (data_) ::UnmapViewOfFile(data_);
}

}  // namespace platform
