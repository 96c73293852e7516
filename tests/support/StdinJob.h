#pragma once
// Puts a pipe in place of this process's standard input and feeds it from a thread: chunks with
// pauses between, as a printer port sends a job.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

class TJobOnStdin {
 public:
  struct TChunk {
    std::string bytes;
    std::chrono::milliseconds pauseAfter;
  };
  // With `go`, nothing is sent before it is set.
  explicit TJobOnStdin(std::vector<TChunk> chunks, const std::atomic<bool>* go = nullptr);
  // The whole job at once.
  explicit TJobOnStdin(const std::string& job)
      : TJobOnStdin({{job, std::chrono::milliseconds(0)}}) {}
  ~TJobOnStdin();
  std::size_t Sent() const { return sent_; }

 private:
  int saved_ = -1;
  int writeEnd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> sent_{0};
  std::thread feeder_;
};
