/*
 * Reads the process's standard input, repeating any read that a signal interrupted.
 */
#include "platform/StdInput.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void TStdInputStream::SeekToStart() noexcept {
  (void)::lseek(STDIN_FILENO, 0, SEEK_SET);
}

int32_t TStdInputStream::Read(void* buffer, int32_t count) noexcept {
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  // Gives -1 on failure and 0 at the end of input.
  return n < 0 ? -1 : static_cast<int32_t>(n);
}

}  // namespace platform
