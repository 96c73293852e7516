#pragma once
// An exclusive lock between the processes of one user, held for as long as the object lives.
#include <string>

#include "platform/Handle.h"

namespace platform {

class TNamedLock {
 public:
  // Waits until the lock called `name` can be held alone. Raises EOSError when it cannot be made
  // or belongs to someone else.
  explicit TNamedLock(const std::u16string& name);

 private:
  THandle handle_;  // the lock goes with the descriptor
};

}  // namespace platform
