#include "ui/run_ending.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorn {
namespace {

// A run whose end by a signal waits until the test lets it go.
class HeldRun : public EndableRun {
 public:
  void EndedEarly() override {}
  void EndedBySignal(int signal_number) override {
    std::unique_lock<std::mutex> hold(lock_);
    signal_ = signal_number;
    inside_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return let_go_; });
  }
  void WaitInside() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return inside_; });
  }
  void LetGo() {
    std::lock_guard<std::mutex> hold(lock_);
    let_go_ = true;
    changed_.notify_all();
  }
  int signal() {
    std::lock_guard<std::mutex> hold(lock_);
    return signal_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int signal_ = 0;
  bool inside_ = false;
  bool let_go_ = false;
};

TEST(RunEndingTest, ARunSaidGoneIsNotEndedBySignal) {
  HeldRun run;
  run.LetGo();
  RunEnding ending;
  ending.Set(&run);
  EXPECT_EQ(ending.Get(), &run);
  ending.Set(nullptr);
  ending.EndedBySignal(15);
  EXPECT_EQ(run.signal(), 0);
  EXPECT_EQ(ending.Get(), nullptr);
}

// The run's thread cannot go on to finish and free the run while a signal's
// end is using it.
TEST(RunEndingTest, SayingTheRunGoneWaitsForASignalsEnd) {
  HeldRun run;
  RunEnding ending;
  ending.Set(&run);
  std::thread signal_end([&] { ending.EndedBySignal(2); });
  run.WaitInside();
  std::atomic<bool> gone{false};
  std::thread run_thread([&] {
    ending.Set(nullptr);
    gone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(gone);
  run.LetGo();
  signal_end.join();
  run_thread.join();
  EXPECT_TRUE(gone);
  EXPECT_EQ(run.signal(), 2);
}

}  // namespace
}  // namespace vorn
