#include "platform/StdInput.h"

#include <unistd.h>

#include "platform/posix/FdIo.h"

namespace platform {

void TStdInputStream::SeekToStart() noexcept {
  (void)::lseek(STDIN_FILENO, 0, SEEK_SET);
}

int32_t TStdInputStream::Read(void* buffer, int32_t count) noexcept {
  return static_cast<int32_t>(posix::ReadSome(STDIN_FILENO, buffer, count));
}

}  // namespace platform
