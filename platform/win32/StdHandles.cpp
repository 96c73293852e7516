/*
 * Gives each missing standard stream a handle on the NUL device, readable for input and writable
 * for output and error, so later uses of these streams find an open handle.
 */
#include "platform/StdHandles.h"

#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

void EnsureStandardHandles() noexcept {
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    if (win32::Checked(::GetStdHandle(which[i]))) continue;
    const HANDLE empty =
        ::CreateFileW(L"NUL", i == 0 ? GENERIC_READ : GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // If the open fails, that stream is left as it was.
    if (empty != INVALID_HANDLE_VALUE) ::SetStdHandle(which[i], empty);
  }
}

}  // namespace platform
