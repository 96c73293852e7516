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
  ~TNamedLock();
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;

 private:
  THandle handle_;  // POSIX: the lock goes with the descriptor; Windows: the mutex
};

}  // namespace platform
