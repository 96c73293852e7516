#pragma once
// One owned operating-system handle (a file descriptor here), closed when its owner goes.
#include <utility>

namespace platform {

using NativeHandle = int;
constexpr NativeHandle kNoHandle = -1;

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
