/*
 * Runs ChunkedWork on several threads, with the test's own thread as the owner. One test counts
 * how often each part is done for several sizes; the other holds a helper inside its chunk to see
 * that the owner's wait lasts until that chunk is finished.
 */
#include "platform/host_process/chunked_work.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {
namespace {

TEST(ChunkedWorkTest, EveryPartIsDoneOnceInChunksByTheOwnerAndItsHelpers) {
  struct Case {
    size_t count;
    size_t chunk;
    bool worth_sharing;
  };
  // Five parts in chunks of 4 give [0, 4) and [4, 5); a chunk size of 0 counts as 1, so 7 parts
  // make seven chunks.
  for (const Case& c : {Case{0, 4, false}, Case{1, 4, false}, Case{4, 4, false}, Case{5, 4, true},
                        Case{1003, 8, true}, Case{7, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.count << " parts, chunks of " << c.chunk);
    std::vector<int> done(c.count, 0);
    std::mutex mutex;
    size_t widest = 0;
    ChunkedWork work(c.count, c.chunk, [&](size_t begin, size_t end) {
      // Needs no lock, as chunks do not overlap and each element has one writer; `widest` is
      // shared and does.
      for (size_t i = begin; i < end; ++i) ++done[i];
      std::lock_guard<std::mutex> lock(mutex);
      widest = std::max(widest, end - begin);
    });
    EXPECT_EQ(work.worth_sharing(), c.worth_sharing);
    std::vector<std::thread> helpers;
    for (int i = 0; i < 3; ++i) {
      // Joined before the thread starts, so the owner's wait counts a helper that has not run yet.
      work.Join();
      helpers.emplace_back([&] { work.Help(); });
    }
    work.Do();
    work.WaitForHelpers();
    EXPECT_FALSE(work.HasChunkLeft());
    EXPECT_EQ(done, std::vector<int>(c.count, 1));
    EXPECT_LE(widest, std::max<size_t>(1, c.chunk));
    for (std::thread& helper : helpers) helper.join();
  }
}

TEST(ChunkedWorkTest, TheOwnerWaitsForAChunkAHelperIsStillDoing) {
  std::mutex mutex;
  std::condition_variable changed;
  bool helper_in_chunk = false;
  bool release = false;
  bool helper_done = false;
  const std::thread::id owner = std::this_thread::get_id();
  ChunkedWork work(10, 1, [&](size_t, size_t) {
    if (std::this_thread::get_id() == owner) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (helper_in_chunk) return;
    helper_in_chunk = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    helper_done = true;
  });
  work.Join();
  std::thread helper([&] { work.Help(); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The helper must have its chunk before the owner starts, or the owner could take all ten and
    // leave none to hold.
    changed.wait(lock, [&] { return helper_in_chunk; });
  }
  // The owner does what is left; the helper is released only later, so an
  // owner that did not wait would go on before it finished.
  work.Do();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
    changed.notify_all();
  });
  work.WaitForHelpers();
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(helper_done);
  }
  releaser.join();
  helper.join();
}

}  // namespace
}  // namespace vorn
