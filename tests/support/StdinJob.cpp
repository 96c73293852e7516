/*
 * Redirects file descriptor 0 to a pipe and keeps a duplicate of the old standard input. A feeder
 * thread writes the chunks with their pauses and then closes its end. The destructor restores
 * standard input before joining the feeder.
 */
#include "tests/support/StdinJob.h"

#include <signal.h>
#include <unistd.h>

#include <stdexcept>

using namespace std::chrono_literals;

TJobOnStdin::TJobOnStdin(std::vector<TChunk> chunks, const std::atomic<bool>* go) {
  // Taking standard input back breaks the pipe under a feeder that is still writing.
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  saved_ = ::dup(0);
  ::dup2(fds[0], 0);
  ::close(fds[0]);
  writeEnd_ = fds[1];
  feeder_ = std::thread([this, go, chunks = std::move(chunks)] {
    while (go && !*go && !stop_) std::this_thread::sleep_for(5ms);
    for (const auto& c : chunks) {
      if (stop_) break;
      std::size_t done = 0;
      while (done < c.bytes.size()) {
        const ssize_t n = ::write(writeEnd_, c.bytes.data() + done, c.bytes.size() - done);
        // A failed write ends the chunk; because SIGPIPE is ignored, a closed read end makes the
        // write fail instead of ending the process.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      sent_ += done;
      for (auto waited = 0ms; waited < c.pauseAfter && !stop_; waited += 10ms) {
        std::this_thread::sleep_for(10ms);
      }
    }
    ::close(writeEnd_);
  });
}

TJobOnStdin::~TJobOnStdin() {
  stop_ = true;
  ::dup2(saved_, 0);
  ::close(saved_);
  feeder_.join();
}
