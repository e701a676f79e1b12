#include "platform/readahead/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "doubles/host_files.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The directories the workers fetched, from all of them; a fetch can be
// held at a gate until the test opens it.
struct Fetches {
  std::mutex mutex;
  std::condition_variable changed;
  std::multiset<std::string> dirs;
  bool gate_open = true;
  bool unfit = false;
  std::set<std::string> listed;  // whose list file is there

  ReadAhead::MakeFetch Maker() {
    return [this](WorkSharing&) -> ReadAhead::Fetch {
      return [this](std::string_view dir, std::string_view list_name, FetchedDirectory* out) {
        std::unique_lock<std::mutex> lock(mutex);
        dirs.emplace(dir);
        changed.notify_all();
        changed.wait(lock, [&] { return gate_open; });
        out->dir.assign(dir);
        out->list_name.assign(list_name);
        out->quiet = true;
        out->unfit = unfit;
        out->list = listed.count(std::string(dir)) != 0 ? FetchedDirectory::List::kOpened
                                                        : FetchedDirectory::List::kAbsent;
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

// Fetches of wide directories: each file's stat is a part of a ChunkedWork
// shared out through the read-ahead, giving the file its index as its size.
struct WideFetches {
  static constexpr size_t kFiles = 1000;
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, std::set<std::thread::id>> statters;  // by directory
  // The first thread to do a chunk of a directory (its fetching worker or a
  // helper that came first) holds it until another did one too, so that
  // which thread comes first does not matter.
  bool owner_waits = false;
  std::chrono::microseconds each{0};  // a slow medium's wait for each stat

  ReadAhead::MakeFetch Maker() {
    return [this](WorkSharing& sharing) -> ReadAhead::Fetch {
      return [this, &sharing](std::string_view dir, std::string_view, FetchedDirectory* out) {
        out->dir.assign(dir);
        out->quiet = true;
        out->files.resize(kFiles);
        ChunkedWork stats(kFiles, 16, [&](size_t begin, size_t end) {
          {
            std::unique_lock<std::mutex> lock(mutex);
            std::set<std::thread::id>& threads = statters[out->dir];
            threads.insert(std::this_thread::get_id());
            changed.notify_all();
            if (owner_waits && threads.size() == 1) {
              changed.wait_for(lock, std::chrono::seconds(10), [&] { return threads.size() > 1; });
            }
          }
          for (size_t i = begin; i < end; ++i) {
            if (each.count() > 0) std::this_thread::sleep_for(each);
            out->files[i].valid = true;
            out->files[i].info.size = static_cast<uint32_t>(i);
          }
        });
        sharing.Share(stats);
      };
    };
  }
  // Waits until `count` threads statted in `dir` (or a generous time passed).
  size_t StattersOf(const std::string& dir, size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return statters[dir].size() >= count; });
    return statters[dir].size();
  }
};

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

// A list planned for a coming directory is made by the worker that found
// the directory's list file, and only there; one the run does not take goes
// again, even while the run holds its directory's fetch (a signal's end),
// and one that was there already is never touched.
TEST_F(ReadAheadTest, MakesThePlannedListsOfDirectoriesWithTheirList) {
  TempDir bbs;
  auto list = [&](size_t i) { return bbs.path() / ("A" + std::to_string(i) + ".BBS"); };
  WriteHostFile(list(3), "old lines");
  for (size_t i : {2, 3, 4, 6}) fetches_.listed.insert(Dir(i));
  // One worker: one that finds another making a list leaves its own.
  ReadAhead ahead(fetches_.Maker(), 1, ReadAhead::Start::kAtOnce);
  ahead.PlanLists([&](size_t index, std::string* host_dir, std::string* host_name) {
    if (index > 6) return false;
    *host_dir = bbs.str();
    *host_name = list(index).filename().string();
    return true;
  });
  ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
  fetches_.AtLeast(ReadAhead::kWindow);
  ahead.Reached(2, kKnown, DirAt(), "FILES.BBS");
  std::unique_ptr<FetchedDirectory> fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  UniqueFd taken;
  // Only the list planned for it.
  EXPECT_FALSE(ahead.TakeMadeList(bbs.str(), list(3).filename().string(), &taken));
  ASSERT_TRUE(ahead.TakeMadeList(bbs.str(), list(2).filename().string(), &taken));
  EXPECT_TRUE(taken);
  fetched.reset();
  EXPECT_EQ(ReadHostFile(list(2)), "");

  // 3 and 4 passed over, 5 without its list file.
  ahead.Reached(5, kKnown, DirAt(), "FILES.BBS");
  fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  UniqueFd none;
  EXPECT_FALSE(ahead.TakeMadeList(bbs.str(), list(5).filename().string(), &none));
  // 6's fetch held by the run, its list not taken yet.
  ahead.Reached(6, kKnown, DirAt(), "FILES.BBS");
  fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  EXPECT_TRUE(fs::exists(list(6)));
  ASSERT_TRUE(ahead.StopMakingLists());
  EXPECT_TRUE(fs::exists(list(2)));
  EXPECT_EQ(ReadHostFile(list(3)), "old lines");
  EXPECT_FALSE(fs::exists(list(4)));
  EXPECT_FALSE(fs::exists(list(5)));
  EXPECT_FALSE(fs::exists(list(6)));
}

// Started before the first directory, the workers fetch every directory the
// run comes to, the first too, and the run waits even for one that no
// worker has come to.
TEST_F(ReadAheadTest, EveryDirectoryIsFetchedWhenAskedFor) {
  fetches_.gate_open = false;
  ReadAhead ahead(fetches_.Maker(), 2, ReadAhead::Start::kAtOnce);
  ahead.FetchEveryDirectory();
  EXPECT_TRUE(ahead.started());
  ahead.Reached(1, kKnown, DirAt(), "FILES.BBS");
  // Both workers hold at directories 1 and 2; the run reaches 4 first.
  EXPECT_EQ(fetches_.AtLeast(2), (std::multiset<std::string>{Dir(1), Dir(2)}));
  ahead.Reached(4, kKnown, DirAt(), "FILES.BBS");
  std::thread open_later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fetches_.Open();
  });
  std::unique_ptr<FetchedDirectory> fetched = ahead.TakeCurrent();
  open_later.join();
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->dir, Dir(4));
  EXPECT_EQ(fetched->list_name, "FILES.BBS");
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

TEST_F(ReadAheadTest, AWideDirectorysStatsAreSharedAndHandedOverComplete) {
  WideFetches wide;
  wide.owner_waits = true;
  ReadAhead ahead(wide.Maker(), 4, ReadAhead::Start::kAtOnce);
  ahead.Reached(1, 2, DirAt(), "FILES.BBS");
  // A worker is on it before the run comes: else the run reads it itself.
  wide.StattersOf(Dir(2), 1);
  ahead.Reached(2, 2, DirAt(), "FILES.BBS");
  std::unique_ptr<FetchedDirectory> fetched = ahead.TakeCurrent();
  ASSERT_NE(fetched, nullptr);
  ASSERT_EQ(fetched->files.size(), WideFetches::kFiles);
  for (size_t i = 0; i < fetched->files.size(); ++i) {
    ASSERT_TRUE(fetched->files[i].valid) << i;
    ASSERT_EQ(fetched->files[i].info.size, i);
  }
  EXPECT_GE(wide.StattersOf(Dir(2), 2), 2u);
}

// A wide directory the run comes to before any worker (a disc's only
// directory, the first of many) is read by the workers too once the run
// asks, its stats shared out; the run waits for it.
TEST_F(ReadAheadTest, AWideDirectoryTheRunReachedFirstIsFetchedWhenAsked) {
  struct Case {
    const char* name;
    size_t known;  // directories known when the run reaches the first
  } cases[] = {{"a disc's only directory", 1}, {"the first of three", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WideFetches wide;
    wide.owner_waits = true;
    ReadAhead ahead(wide.Maker(), 4, ReadAhead::Start::kAtOnce);
    ahead.Reached(1, c.known, DirAt(), "FILES.BBS");
    EXPECT_EQ(ahead.started(), c.known > 1);
    // Only for the directory reached, and its list.
    EXPECT_FALSE(ahead.FetchReached(Dir(2), "FILES.BBS"));
    EXPECT_FALSE(ahead.FetchReached(Dir(1), "OTHER.BBS"));
    ASSERT_TRUE(ahead.FetchReached(Dir(1), "FILES.BBS"));
    EXPECT_TRUE(ahead.started());
    std::unique_ptr<FetchedDirectory> fetched = ahead.TakeCurrent();
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->dir, Dir(1));
    ASSERT_EQ(fetched->files.size(), WideFetches::kFiles);
    EXPECT_GE(wide.StattersOf(Dir(1), 2), 2u);
    // Asked once: it was handed over.
    EXPECT_FALSE(ahead.FetchReached(Dir(1), "FILES.BBS"));
    // The others are read ahead as ever (and each taken, so no worker is
    // left holding a chunk for a helper when the workers stop).
    for (size_t i = 2; i <= c.known; ++i) {
      ahead.Reached(i, c.known, DirAt(), "FILES.BBS");
      fetched = ahead.TakeCurrent();
      ASSERT_NE(fetched, nullptr);
      EXPECT_EQ(fetched->dir, Dir(i));
    }
  }
  // On one processor nothing starts for it: the run reads it itself.
  WideFetches wide;
  ReadAhead ahead(wide.Maker(), 4, ReadAhead::Start::kWhenWaiting);
  ahead.Reached(1, 1, DirAt(), "FILES.BBS");
  EXPECT_FALSE(ahead.FetchReached(Dir(1), "FILES.BBS"));
  EXPECT_FALSE(ahead.started());
}

TEST_F(ReadAheadTest, StopsSafelyWhileAWideDirectorysChunksAreBeingDone) {
  // Stopped once by the run passing the directory and then by the end, and
  // once by the end alone; the sanitizers' build sees any touch of what the
  // stop freed.
  for (bool passed : {true, false}) {
    SCOPED_TRACE(passed ? "passed" : "not passed");
    WideFetches wide;
    wide.each = std::chrono::microseconds(20);
    {
      ReadAhead ahead(wide.Maker(), 4, ReadAhead::Start::kAtOnce);
      ahead.Reached(1, 3, DirAt(), "FILES.BBS");
      EXPECT_GE(wide.StattersOf(Dir(2), 2), 2u);
      if (passed) ahead.Reached(3, 3, DirAt(), "FILES.BBS");
    }
  }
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
