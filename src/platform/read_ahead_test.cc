#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The directories the workers fetched, from all of them; a fetch can be
// held at a gate until the test opens it.
struct Fetches {
  std::mutex mutex;
  std::condition_variable changed;
  std::multiset<std::string> dirs;
  bool gate_open = true;
  bool unfit = false;

  ReadAhead::MakeFetch Maker() {
    return [this]() -> ReadAhead::Fetch {
      return [this](std::string_view dir, std::string_view list_name, FetchedDirectory* out) {
        std::unique_lock<std::mutex> lock(mutex);
        dirs.emplace(dir);
        changed.notify_all();
        changed.wait(lock, [&] { return gate_open; });
        out->dir.assign(dir);
        out->list_name.assign(list_name);
        out->quiet = true;
        out->unfit = unfit;
      };
    };
  }
  // Waits until `count` fetches began (or a generous time passed).
  std::multiset<std::string> AtLeast(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return dirs.size() >= count; });
    return dirs;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      gate_open = true;
    }
    changed.notify_all();
  }
};

std::string Dir(size_t i) { return "D:\\DIR" + std::to_string(i) + "\\"; }

class ReadAheadTest : public ::testing::Test {
 protected:
  ReadAheadTest() {
    for (size_t i = 0; i <= kKnown; ++i) dirs_.push_back(Dir(i));
  }
  ReadAhead::DirectoryAt DirAt() {
    return [this](size_t i) { return std::string_view(dirs_.at(i)); };
  }

  static constexpr size_t kKnown = 2 * ReadAhead::kWindow;
  std::vector<std::string> dirs_;
  Fetches fetches_;
};

TEST_F(ReadAheadTest, FetchesTheWindowAheadOfTheRunOnce) {
  std::multiset<std::string> expected;
  {
    ReadAhead ahead(fetches_.Maker(), 3, ReadAhead::Start::kAtOnce);
    // Directory 1 is the run's own; the window reaches past it.
    ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
    for (size_t i = 2; i <= 1 + ReadAhead::kWindow; ++i) expected.insert(Dir(i));
    EXPECT_EQ(fetches_.AtLeast(expected.size()), expected);
    // A little further on nothing more is fetched yet; once half the
    // window is used, what came into it is, once.
    ahead.Reached(5, kKnown, DirAt(), "FILES.BBS");
    const size_t half = 1 + ReadAhead::kWindow / 2;
    ahead.Reached(half, kKnown, DirAt(), "FILES.BBS");
    for (size_t i = 2 + ReadAhead::kWindow; i <= half + ReadAhead::kWindow; ++i) {
      expected.insert(Dir(i));
    }
    EXPECT_EQ(fetches_.AtLeast(expected.size()), expected);
    EXPECT_TRUE(ahead.started());
  }
  // Stopped: its workers are gone, and nothing more was fetched.
  EXPECT_EQ(fetches_.AtLeast(0), expected);
}

TEST_F(ReadAheadTest, HandsTheRunWhatWasFetchedOfItsDirectoryOnce) {
  ReadAhead ahead(fetches_.Maker(), 2, ReadAhead::Start::kAtOnce);
  ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
  // Nothing was fetched of the directory the workers started at.
  EXPECT_EQ(ahead.TakeCurrent(), nullptr);
  // Once a worker is on a directory, the run waits for what it fetches.
  fetches_.AtLeast(ReadAhead::kWindow);
  ahead.Reached(2, kKnown, DirAt(), "FILES.BBS");
  std::unique_ptr<FetchedDirectory> fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->dir, Dir(2));
  EXPECT_EQ(fetched->list_name, "FILES.BBS");
  EXPECT_EQ(ahead.TakeCurrent(), nullptr);
  // A directory passed over is dropped; the next one is handed over.
  ahead.Reached(4, kKnown, DirAt(), "FILES.BBS");
  fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->dir, Dir(4));
}

TEST_F(ReadAheadTest, ADirectoryNoWorkerCameToIsLeftToTheRun) {
  fetches_.gate_open = false;
  std::multiset<std::string> held;
  {
    ReadAhead ahead(fetches_.Maker(), 2, ReadAhead::Start::kAtOnce);
    ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
    // Both workers hold at directories 2 and 3; the run reaches 4 first.
    held = fetches_.AtLeast(2);
    ahead.Reached(4, kKnown, DirAt(), "FILES.BBS");
    EXPECT_EQ(ahead.TakeCurrent(), nullptr);
    fetches_.Open();
    // The workers go on past it.
    fetches_.AtLeast(4);
  }
  EXPECT_EQ(held, (std::multiset<std::string>{Dir(2), Dir(3)}));
  EXPECT_EQ(fetches_.AtLeast(0).count(Dir(4)), 0u);
}

TEST_F(ReadAheadTest, StopsWhenTheDriveIsUnfit) {
  fetches_.unfit = true;
  ReadAhead ahead(fetches_.Maker(), 2, ReadAhead::Start::kAtOnce);
  ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
  fetches_.AtLeast(1);
  ahead.Reached(2, kKnown, DirAt(), "FILES.BBS");
  // The first fetch may still be on its way: then the next look stops it.
  if (ahead.started()) {
    fetches_.AtLeast(ReadAhead::kWindow);
    ahead.TakeCurrent();
    ahead.Reached(3, kKnown, DirAt(), "FILES.BBS");
  }
  EXPECT_FALSE(ahead.started());
}

TEST_F(ReadAheadTest, StartsOnlyOnceADirectoryBeyondTheRunsIsKnown) {
  ReadAhead ahead(fetches_.Maker(), 2, ReadAhead::Start::kAtOnce);
  // The only directory known is the run's own: nothing to read ahead.
  ahead.Reached(1, 1, DirAt(), "FILES.BBS");
  EXPECT_FALSE(ahead.started());
  EXPECT_EQ(ahead.TakeCurrent(), nullptr);
  // Its listing brought two more: the workers start with them.
  ahead.Reached(2, 4, DirAt(), "FILES.BBS");
  EXPECT_TRUE(ahead.started());
  EXPECT_EQ(fetches_.AtLeast(2), (std::multiset<std::string>{Dir(3), Dir(4)}));
}

TEST_F(ReadAheadTest, ARunThatDoesNotWaitStartsNoWorkers) {
  ReadAhead ahead(fetches_.Maker(), 3);
  ahead.Reached(1, 2, DirAt(), "FILES.BBS");
  ahead.Reached(2, 2, DirAt(), "FILES.BBS");
  EXPECT_FALSE(ahead.started());
  EXPECT_EQ(ahead.TakeCurrent(), nullptr);
  ReadAhead none(fetches_.Maker(), 0, ReadAhead::Start::kAtOnce);
  none.Reached(1, 2, DirAt(), "FILES.BBS");
  EXPECT_FALSE(none.started());
}

}  // namespace
}  // namespace vorn
