/*
 * Runs real DelayedWork threads against atomic counters and flags to check that asks merge, that a
 * called-off or stopped job stays undone, and that both calls wait for a running job. What should
 * happen is polled for with WaitFor.
 */
#include "platform/host_process/delayed_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vorn {
namespace {

using std::chrono::milliseconds;

// Waits (up to seconds: a loaded machine) until `done` holds.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(milliseconds(1));
  return done();
}

TEST(DelayedWork, AsksBeforeTheJobBeginsAreOne) {
  std::atomic<int> runs{0};
  DelayedWork work("vorn-test", [&] { ++runs; });
  for (int i = 0; i < 5; ++i) work.Ask(milliseconds(40));
  ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
  // Twice the asked delay, so that a second run left over from the five asks would show.
  std::this_thread::sleep_for(milliseconds(80));
  EXPECT_EQ(runs, 1);
  // Asked again once it ran: again.
  work.Ask(milliseconds(0));
  EXPECT_TRUE(WaitFor([&] { return runs == 2; }));
}

TEST(DelayedWork, ACalledOffOrStoppedJobDoesNotRun) {
  std::atomic<int> runs{0};
  {
    DelayedWork work("vorn-test", [&] { ++runs; });
    // A minute away, so that CallOff comes well before the job is due.
    work.Ask(milliseconds(60000));
    work.CallOff();
    work.Stop();
    work.Ask(milliseconds(0));  // after the stop: ignored
  }
  EXPECT_EQ(runs, 0);
}

TEST(DelayedWork, StopAndCallOffWaitForTheJobInProgress) {
  for (bool stop : {false, true}) {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    DelayedWork work("vorn-test", [&] {
      started = true;
      std::this_thread::sleep_for(milliseconds(50));
      finished = true;
    });
    work.Ask(milliseconds(0));
    // Had the job not begun yet, CallOff would just drop the ask and `finished` would stay false.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    if (stop) {
      work.Stop();
    } else {
      work.CallOff();
    }
    EXPECT_TRUE(finished) << (stop ? "Stop" : "CallOff");
  }
}

}  // namespace
}  // namespace vorn
