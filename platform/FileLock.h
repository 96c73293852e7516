#pragma once
// An exclusive lock between processes of one user, held for as long as the object lives.
#include <string>

#include "platform/Handle.h"

namespace platform {

class TFileLock {
 public:
  // Waits until the lock file at `path` (made owner-only when missing) can be held alone. Raises
  // EOSError when it cannot be opened or belongs to someone else.
  explicit TFileLock(const std::u16string& path);

 private:
  THandle handle_;  // the lock goes with the descriptor
};

}  // namespace platform
