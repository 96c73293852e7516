// The named lock between processes: one holder at a time, freed when its holder lets go or dies.
#include "platform/NamedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Utf.h"
#include "tests/support/BlockHolder.h"
#include "tests/support/Processes.h"

namespace {

using namespace std::chrono_literals;

// Takes the lock on a thread of its own, so the test can watch whether it is had.
class TTaker {
 public:
  explicit TTaker(const std::u16string& name)
      : thread_([this, name] {
          const platform::TNamedLock lock(name);
          held_ = true;
          while (!done_) std::this_thread::sleep_for(5ms);
        }) {}
  ~TTaker() {
    done_ = true;
    thread_.join();
  }
  bool HeldWithin(std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit && !held_; waited += 10ms) {
      std::this_thread::sleep_for(10ms);
    }
    return held_;
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST(NamedLock, OneHolderAtATimeUntilItLetsGoOrEnds) {
  const std::u16string name = TestName(u"lock");
  for (const bool kill : {false, true}) {
    THolder other({"--lock", platform::ToUtf8(name)});
    TTaker taker(name);
    EXPECT_FALSE(taker.HeldWithin(300ms)) << "another process holds it";
    kill ? other.Kill() : void(other.Release());
    EXPECT_TRUE(taker.HeldWithin(10s)) << "killed: " << kill;
  }
}

}  // namespace
