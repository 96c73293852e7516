#include "platform/Handle.h"

#include <unistd.h>

namespace platform {

// Closes any descriptor held before taking h; kNoHandle is never closed.
void THandle::Reset(NativeHandle h) noexcept {
  if (h_ != kNoHandle) ::close(h_);
  h_ = h;
}

}  // namespace platform
