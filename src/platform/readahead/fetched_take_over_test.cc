#include "platform/readahead/fetched_take_over.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kListing = 7;

struct Identity {
  uint64_t device = 0;
  uint64_t inode = 0;
};

Identity IdentityOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A read-ahead whose worker hands out one prepared fetch for every
// directory, and the take-over of the run at its directory D:\B\. The
// fetch is of a real directory, so the run's writes there are real.
class FetchedTakeOverTest : public ::testing::Test {
 protected:
  FetchedTakeOverTest() {
    WriteHostFile(dir_.path() / "B" / "FILES.BBS", "A.ZIP  a file\r\n");
    WriteHostFile(dir_.path() / "B" / "A.ZIP", "zip");
    const Identity list = IdentityOf(dir_.path() / "B" / "FILES.BBS");
    const Identity file = IdentityOf(dir_.path() / "B" / "A.ZIP");
    const Identity dir = IdentityOf(dir_.path() / "B");
    prepared_.quiet = true;
    prepared_.list = FetchedDirectory::List::kOpened;
    prepared_.list_name = "D:\\B\\FILES.BBS";
    prepared_.list_bytes = "A.ZIP  a file\r\n";
    prepared_.list_device = list.device;
    prepared_.list_inode = list.inode;
    prepared_.listed = true;
    prepared_.entries.push_back(DirEntry{"A.ZIP", "A.ZIP", 0, 0, 0, kListing, 0});
    prepared_.files.push_back(FetchedFile{true, FileInfo{3, 0x1C65}, file.device, file.inode});
    prepared_.host_dir = (dir_.path() / "B").string();
    prepared_.listing = kListing;
    prepared_.dir_device = dir.device;
    prepared_.dir_inode = dir.inode;
  }

  // Starts the read-ahead and brings the run to D:\B\ once it was fetched.
  void Start() {
    ahead_ = std::make_unique<ReadAhead>(
        [this](WorkSharing&) -> ReadAhead::Fetch {
          return [this](std::string_view dir, std::string_view, FetchedDirectory* out) {
            *out = prepared_;
            out->dir.assign(dir);
            std::lock_guard<std::mutex> lock(mutex_);
            fetched_.emplace(dir);
            changed_.notify_all();
          };
        },
        1, ReadAhead::Start::kAtOnce);
    auto dir_at = [this](size_t i) { return std::string_view(dirs_.at(i)); };
    ahead_->Reached(1, dirs_.size() - 1, dir_at, "FILES.BBS");
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return fetched_.count("D:\\B\\") != 0; });
    }
    ahead_->Reached(2, dirs_.size() - 1, dir_at, "FILES.BBS");
    take_.Use(ahead_.get());
  }

  bool TakeList(std::string* bytes = nullptr) {
    std::unique_ptr<File> file;
    int16_t error = kDosOk;
    if (!take_.TakeList("D:\\B\\", "D:\\B\\FILES.BBS", &file, &error)) return false;
    EXPECT_EQ(error, kDosOk);
    if (bytes != nullptr && file) {
      char buffer[64];
      size_t count = 0;
      EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosOk);
      bytes->assign(buffer, count);
    }
    return true;
  }
  bool TakeListing() {
    std::vector<DirEntry> entries;
    DeliveredListing listed;
    return take_.TakeListing("D:\\B\\", &entries, &listed);
  }
  // The run makes the file `relative` (a link to `same_as` when given, so
  // a file of the fetch is reached through another directory).
  void RunMakes(const fs::path& relative, const fs::path& same_as) {
    const fs::path path = dir_.path() / relative;
    fs::create_directories(path.parent_path());
    if (same_as.empty()) {
      WriteHostFile(path, "");
    } else if (!fs::exists(path)) {
      fs::create_hard_link(dir_.path() / same_as, path);
    }
    // A new file is told by its directory alone; one there before (the
    // link) is cut, and told by its identity too.
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const FileIdentity identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    take_.NoteCreated(path.parent_path().string(), same_as.empty() ? nullptr : &identity);
  }

  TempDir dir_;
  std::vector<std::string> dirs_{"", "D:\\A\\", "D:\\B\\", "D:\\C\\"};
  FetchedDirectory prepared_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> fetched_;
  std::unique_ptr<ReadAhead> ahead_;
  FetchedTakeOver take_;
};

// The list once; the listing while the run made no file in its directory.
TEST_F(FetchedTakeOverTest, TheListIsTakenOnceAndTheListingAgain) {
  Start();
  std::string bytes;
  ASSERT_TRUE(TakeList(&bytes));
  EXPECT_EQ(bytes, "A.ZIP  a file\r\n");
  EXPECT_FALSE(TakeList());

  FileInfo info;
  const DirEntry& entry = prepared_.entries[0];
  // Its files are examined from the fetch only while its listing is the
  // one delivered last.
  EXPECT_FALSE(take_.Info(entry, &info));
  ASSERT_TRUE(TakeListing());
  ASSERT_TRUE(take_.Info(entry, &info));
  EXPECT_EQ(info.size, 3u);
  take_.ListingAsked();
  EXPECT_FALSE(take_.Info(entry, &info));
  // Asked again after a file was made elsewhere (a made list's BBS list).
  RunMakes("OTHER/X.BBS", "");
  ASSERT_TRUE(TakeListing());
  EXPECT_TRUE(take_.Info(entry, &info));
  RunMakes("B/LIST0.BBS", "");
  EXPECT_FALSE(TakeListing());
}

TEST_F(FetchedTakeOverTest, AFetchThatToldSomethingIsNotTaken) {
  prepared_.quiet = false;
  Start();
  EXPECT_FALSE(TakeList());
  EXPECT_FALSE(TakeListing());
}

// What the run wrote since may differ from what the worker read: the part
// read of it is dropped.
TEST_F(FetchedTakeOverTest, WhatTheRunWroteSinceIsNotTaken) {
  struct Case {
    const char* what;
    fs::path made;
    fs::path same_as;
    bool list;
    bool listing;
    bool info;
  } cases[] = {
      {"a file elsewhere", "OTHER/X.BBS", "", true, true, true},
      {"the list file, by another name", "OTHER/LIST.BBS", "B/FILES.BBS", false, true, true},
      {"the listed file, by another name", "OTHER/A.ZIP", "B/A.ZIP", true, true, false},
      // Its listing may lack the new name.
      {"a file in its directory", "B/LIST0.BBS", "", false, false, false},
  };
  for (const Case& c : cases) {
    ahead_.reset();
    fetched_.clear();
    take_ = FetchedTakeOver{};
    Start();
    RunMakes(c.made, c.same_as);
    EXPECT_EQ(TakeList(), c.list) << c.what;
    EXPECT_EQ(TakeListing(), c.listing) << c.what;
    if (!c.listing) continue;
    FileInfo info;
    EXPECT_EQ(take_.Info(prepared_.entries[0], &info), c.info) << c.what;
  }
}

}  // namespace
}  // namespace vorn
