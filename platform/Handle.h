#pragma once
// One owned operating-system handle (a file descriptor on POSIX, a HANDLE on Windows), closed
// when its owner goes.
#include <utility>

namespace platform {

#ifdef _WIN32
// Windows marks "no handle" both as NULL and as INVALID_HANDLE_VALUE; the layer keeps NULL only.
using NativeHandle = void*;
constexpr NativeHandle kNoHandle = nullptr;
#else
using NativeHandle = int;
constexpr NativeHandle kNoHandle = -1;
#endif

class THandle {
 public:
  THandle() = default;
  explicit THandle(NativeHandle h) : h_(h) {}
  THandle(THandle&& other) noexcept : h_(std::exchange(other.h_, kNoHandle)) {}
  THandle& operator=(THandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.h_, kNoHandle));
    return *this;
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Reset(); }

  NativeHandle Get() const { return h_; }
  bool Valid() const { return h_ != kNoHandle; }
  void Reset(NativeHandle h = kNoHandle) noexcept;

 private:
  NativeHandle h_ = kNoHandle;
};

}  // namespace platform
