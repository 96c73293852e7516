#pragma once
// Reading and writing a handle the way every Win32 service here needs it: a failure (a broken
// pipe among them) counts as nothing moved, and no call is asked for more than one piece.
#include <algorithm>
#include <cstdint>

#include "platform/win32/Api.h"

namespace platform::win32 {

// Largest piece one ReadFile or WriteFile call moves.
constexpr int64_t kIoPiece = 1 << 30;

// What one read gives, up to `count` bytes; 0 at the end or on failure.
inline int64_t ReadSome(HANDLE h, void* buffer, int64_t count) noexcept {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min(count, kIoPiece));
  return ::ReadFile(h, buffer, want, &n, nullptr) ? n : 0;
}

// Writes everything unless the handle fails; returns the bytes written.
inline int64_t WriteAll(HANDLE h, const void* buffer, int64_t count) noexcept {
  int64_t done = 0;
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min(count - done, kIoPiece));
    if (!::WriteFile(h, p + done, want, &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace platform::win32
