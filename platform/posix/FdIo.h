#pragma once
// Reading and writing a descriptor the way every POSIX service here needs it: interrupted calls
// are repeated, a failure counts as nothing moved.
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::posix {

// What one read gives, up to `count` bytes; 0 at the end or on failure.
inline int64_t ReadSome(int fd, void* buffer, int64_t count) noexcept {
  ssize_t n;
  do {
    n = ::read(fd, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : n;
}

// Writes everything unless the descriptor fails; returns the bytes written.
inline int64_t WriteAll(int fd, const void* buffer, int64_t count) noexcept {
  int64_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(fd, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace platform::posix
