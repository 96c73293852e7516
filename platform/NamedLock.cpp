#include "platform/NamedLock.h"

// The waiting itself is each system's own (posix/, win32/); these are the same on both.
namespace platform {

TNamedLock::TNamedLock(const std::u16string& name) : TNamedLock(name, nullptr) {}

std::unique_ptr<TNamedLock> TNamedLock::Acquire(const std::u16string& name,
                                                const std::function<bool()>& keepWaiting) {
  std::unique_ptr<TNamedLock> lock(new TNamedLock(name, &keepWaiting));
  return lock->held_ ? std::move(lock) : nullptr;
}

}  // namespace platform
