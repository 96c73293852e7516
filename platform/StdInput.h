#pragma once
// The process's standard input as a byte stream. The stream does not own the handle: standard
// input stays open after the stream is gone.

#include <cstdint>

namespace platform {

class TStdInputStream {
 public:
  // Positions the input at its start; an input that cannot be positioned (a pipe) is left as it is.
  void SeekToStart() noexcept;
  // Waits until at least one byte is there or the input ends. Returns the bytes read, 0 at the end
  // (a writer that has closed its end, or a process without standard input), and -1 when the read
  // failed: a job cut short by an error is not a complete job.
  int32_t Read(void* buffer, int32_t count) noexcept;
};

}  // namespace platform
