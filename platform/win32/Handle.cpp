/*
 * Closes the handle held, unless it is kNoHandle, before keeping the new one.
 */
#include "platform/Handle.h"

#include "platform/win32/Api.h"

namespace platform {

void THandle::Reset(NativeHandle h) noexcept {
  if (h_ != kNoHandle) ::CloseHandle(h_);
  h_ = h;
}

}  // namespace platform
