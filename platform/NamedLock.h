#pragma once
// An exclusive lock between the processes of one user, held for as long as the object lives.
#include <functional>
#include <memory>
#include <string>

#include "platform/Handle.h"

namespace platform {

class TNamedLock {
 public:
  // Waits until the lock called `name` can be held alone. Raises EOSError when it cannot be made
  // or belongs to someone else.
  explicit TNamedLock(const std::u16string& name);
  // The same, asking `keepWaiting` every few milliseconds while another process holds the lock:
  // once it answers false, gives up and returns nothing. Raises as the constructor does.
  static std::unique_ptr<TNamedLock> Acquire(const std::u16string& name,
                                             const std::function<bool()>& keepWaiting);
  ~TNamedLock();
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;

 private:
  TNamedLock(const std::u16string& name, const std::function<bool()>* keepWaiting);
  bool held_ = false;
  THandle handle_;  // POSIX: the lock goes with the descriptor; Windows: the mutex
};

}  // namespace platform
