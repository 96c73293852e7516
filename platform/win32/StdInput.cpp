#include "platform/StdInput.h"

#include "platform/win32/Api.h"
#include "platform/win32/Wide.h"

namespace platform {

void TStdInputStream::SeekToStart() noexcept {
  if (const HANDLE in = win32::Checked(::GetStdHandle(STD_INPUT_HANDLE))) {
    ::SetFilePointerEx(in, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
  }
}

int32_t TStdInputStream::Read(void* buffer, int32_t count) noexcept {
  const HANDLE in = win32::Checked(::GetStdHandle(STD_INPUT_HANDLE));
  if (!in || count <= 0) return 0;
  DWORD n = 0;
  if (::ReadFile(in, buffer, static_cast<DWORD>(count), &n, nullptr))
    return static_cast<int32_t>(n);
  // A pipe whose writer has gone reports ERROR_BROKEN_PIPE: that is the end of the job.
  const DWORD e = ::GetLastError();
  return e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF ? 0 : -1;
}

}  // namespace platform
