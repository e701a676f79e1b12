#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_error.h"

namespace vorn {
namespace {

// What the workers asked for, from all their file systems.
struct Requests {
  std::mutex mutex;
  std::condition_variable changed;
  std::multiset<std::string> calls;

  void Add(std::string call) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      calls.insert(std::move(call));
    }
    changed.notify_all();
  }
  // Waits until `count` calls came (or a generous time passed).
  std::multiset<std::string> AtLeast(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls.size() >= count; });
    return calls;
  }
};

// Every directory holds one file, A.ZIP, and one subdirectory; list files
// open and read empty.
class RecordingFileSystem : public FileSystem {
 public:
  explicit RecordingFileSystem(Requests& requests) : requests_(requests) {}
  int16_t Open(std::string_view name, OpenMode, std::unique_ptr<File>*) override {
    requests_.Add("open " + std::string(name));
    return kDosFileNotFound;
  }
  int16_t Create(std::string_view name) override {
    requests_.Add("create " + std::string(name));
    return kDosAccessDenied;
  }
  int16_t ListDirectory(std::string_view dir, std::vector<DirEntry>* entries) override {
    requests_.Add("list " + std::string(dir));
    entries->assign({{"A.ZIP", "a.zip", 0}, {"SUB", "sub", kAttrDirectory}});
    return kDosOk;
  }
  int16_t Examine(std::string_view dir, const DirEntry& entry, FileInfo*) override {
    requests_.Add("examine " + std::string(dir) + entry.name);
    return kDosOk;
  }
  int16_t IdentifyDirectory(std::string_view, uint64_t*, uint64_t*) override {
    return kDosPathNotFound;
  }

 private:
  Requests& requests_;
};

std::string Dir(size_t i) { return "D:\\DIR" + std::to_string(i) + "\\"; }

TEST(ReadAheadTest, ReadsTheWindowAheadOfTheRunAndNothingElse) {
  Requests requests;
  const size_t known = ReadAhead::kWindow + 10;
  std::vector<std::string> dirs;
  for (size_t i = 0; i <= known; ++i) dirs.push_back(Dir(i));
  auto dir_at = [&](size_t i) { return std::string_view(dirs.at(i)); };
  std::multiset<std::string> expected;
  auto expect_dir = [&](size_t i) {
    expected.insert("list " + Dir(i));
    expected.insert("examine " + Dir(i) + "A.ZIP");
    expected.insert("open " + Dir(i) + "FILES.BBS");
  };
  {
    ReadAhead ahead([&] { return std::make_unique<RecordingFileSystem>(requests); }, 3,
                    ReadAhead::Start::kAtOnce);
    // Directory 1 is the run's own; the window reaches past it.
    ahead.Reached(1, known, dir_at, "FILES.BBS");
    for (size_t i = 2; i <= 1 + ReadAhead::kWindow; ++i) expect_dir(i);
    EXPECT_EQ(requests.AtLeast(expected.size()), expected);
    // Further on, only what came into the window is read, once.
    ahead.Reached(5, known, dir_at, "FILES.BBS");
    for (size_t i = 2 + ReadAhead::kWindow; i <= 5 + ReadAhead::kWindow; ++i) expect_dir(i);
    EXPECT_EQ(requests.AtLeast(expected.size()), expected);
    EXPECT_TRUE(ahead.started());
  }
  // Stopped: its workers are gone, and nothing more was asked.
  EXPECT_EQ(requests.AtLeast(0), expected);
}

TEST(ReadAheadTest, ARunThatDoesNotWaitStartsNoWorkers) {
  Requests requests;
  std::string dir = Dir(1);
  ReadAhead ahead([&] { return std::make_unique<RecordingFileSystem>(requests); }, 3);
  ahead.Reached(
      1, 2, [&](size_t) { return std::string_view(dir); }, "FILES.BBS");
  EXPECT_FALSE(ahead.started());
  ReadAhead none([&] { return std::make_unique<RecordingFileSystem>(requests); }, 0,
                 ReadAhead::Start::kAtOnce);
  none.Reached(
      1, 2, [&](size_t) { return std::string_view(dir); }, "FILES.BBS");
  EXPECT_FALSE(none.started());
}

}  // namespace
}  // namespace vorn
