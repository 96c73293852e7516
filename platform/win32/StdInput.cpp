#include "platform/StdInput.h"

#include "platform/win32/Api.h"

namespace platform {

void TStdInputStream::SeekToStart() noexcept {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (in && in != INVALID_HANDLE_VALUE)
    ::SetFilePointerEx(in, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
}

int32_t TStdInputStream::Read(void* buffer, int32_t count) noexcept {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!in || in == INVALID_HANDLE_VALUE || count <= 0) return 0;
  DWORD n = 0;
  // A pipe whose writer has gone reports ERROR_BROKEN_PIPE: that is the end of the job.
  return ::ReadFile(in, buffer, static_cast<DWORD>(count), &n, nullptr) ? static_cast<int32_t>(n)
                                                                        : 0;
}

}  // namespace platform
