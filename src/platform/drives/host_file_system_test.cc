#include "platform/drives/host_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "doubles/file_contents.h"
#include "doubles/host_files.h"
#include "doubles/host_locks.h"
#include "doubles/host_tree_test_base.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

using HostFileSystemTest = HostTreeTestBase;

TEST_F(HostFileSystemTest, UnmappedDriveIsNotedOnce) {
  std::unique_ptr<File> file;
  std::vector<DirEntry> entries;
  EXPECT_EQ(Host().Open("Q:\\FILES.BBS", OpenMode::kRead, &file), kDosPathNotFound);
  EXPECT_EQ(Host().ListDirectory("Q:\\", &entries), kDosPathNotFound);
  EXPECT_EQ(Host().Create("Q:\\NEW.BBS"), kDosPathNotFound);
  DirectorySearch search(Host(), Host().creations());
  EXPECT_FALSE(search.FindFirst("Q:\\*.*", kAttrDirectory));
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("VORN_DRIVE_Q"), std::string::npos) << notes_[0];

  EXPECT_EQ(Host().Open("r:\\FILES.BBS", OpenMode::kRead, &file), kDosPathNotFound);
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_NE(notes_[1].find("VORN_DRIVE_R"), std::string::npos) << notes_[1];
}

TEST_F(HostFileSystemTest, ACreatedFileIsNeverLeftLocked) {
  Write("bbs/list/NEW.BBS", "");
  // Whatever comes next, the created file is not left open and locked.
  struct Case {
    const char* name;
    std::function<void(HostFileSystem&)> next;
  } cases[] = {
      {"a read-only open of it",
       [](HostFileSystem& host) {
         std::unique_ptr<File> read;
         EXPECT_EQ(host.Open("LIST\\NEXT.BBS", OpenMode::kRead, &read), kDosOk);
       }},
      {"an open of another file",
       [](HostFileSystem& host) {
         std::unique_ptr<File> cfg;
         EXPECT_EQ(host.Open("LIST\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &cfg), kDosOk);
       }},
      {"a listing",
       [](HostFileSystem& host) {
         std::vector<DirEntry> entries;
         EXPECT_EQ(host.ListDirectory("LIST", &entries), kDosOk);
       }},
      {"a second create, taken over",
       [](HostFileSystem& host) {
         ASSERT_EQ(host.Create("LIST\\NEXT.BBS"), kDosOk);
         std::unique_ptr<File> list;
         EXPECT_EQ(host.Open("LIST\\NEXT.BBS", OpenMode::kReadWriteDenyWrite, &list), kDosOk);
       }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Host().Create("LIST\\NEXT.BBS"), kDosOk) << c.name;
    c.next(Host());
    EXPECT_TRUE(AnotherProcessCanLock(root_ / "bbs/list/NEXT.BBS")) << c.name;
  }
}

// A list not there is made at once, the make its own probe; one there in
// any case, or one made by another program since the names were read, is
// left as it is for the usual open.
TEST_F(HostFileSystemTest, CreateNewMakesOnlyWhereNoFileOfTheNameIs) {
  struct Case {
    const char* name;
    const char* there;  // in bbs/list, holding "old"; none when empty
    bool read_names_first;
    int16_t expect;
  } cases[] = {
      {"none there", "", false, kDosOk},
      {"there as typed", "NEW.BBS", false, kDosFileExists},
      {"there in another case", "new.bbs", false, kDosFileExists},
      {"made by another since the names were read", "new.bbs", true, kDosFileExists},
  };
  for (const Case& c : cases) {
    fs::remove_all(root_ / "bbs/list");
    fs::create_directories(root_ / "bbs/list");
    host_.reset();
    // The names read (and kept) before the other program's file comes.
    if (c.read_names_first) {
      ASSERT_EQ(Host().CreateNew("LIST\\FIRST.BBS"), kDosOk) << c.name;
    }
    if (*c.there != 0) Write(fs::path("bbs/list") / c.there, "old");
    EXPECT_EQ(Host().CreateNew("LIST\\NEW.BBS"), c.expect) << c.name;
    if (c.expect == kDosOk) {
      std::unique_ptr<File> list;
      ASSERT_EQ(Host().Open("LIST\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &list), kDosOk);
      EXPECT_FALSE(AnotherProcessCanLock(root_ / "bbs/list/NEW.BBS")) << c.name;
      ASSERT_EQ(list->Write("new", 3), kDosOk);
      list.reset();
      EXPECT_EQ(ReadHostFile(root_ / "bbs/list/NEW.BBS"), "new") << c.name;
    } else {
      EXPECT_EQ(ReadHostFile(root_ / "bbs/list" / c.there), "old") << c.name;
      EXPECT_EQ(fs::exists(root_ / "bbs/list/NEW.BBS"), std::string(c.there) == "NEW.BBS")
          << c.name;
    }
  }
  // A directory that is not there makes nothing, for the usual create to tell.
  EXPECT_NE(Host().CreateNew("NOPE\\NEW.BBS"), kDosOk);
  EXPECT_FALSE(fs::exists(root_ / "bbs/nope"));
}

// Two letters may map one directory: a file created through one opens
// through the other, the created file's lock given up first.
TEST_F(HostFileSystemTest, ACreatedFileOpensThroughAnotherLetterOfItsDirectory) {
  const std::string bbs = (root_ / "bbs").string();
  HostFileSystem host({{'C', bbs}, {'E', bbs}}, bbs, nullptr);
  ASSERT_EQ(host.Create("C:\\NEW.BBS"), kDosOk);
  std::unique_ptr<File> file;
  ASSERT_EQ(host.Open("E:\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_FALSE(AnotherProcessCanLock(root_ / "bbs/NEW.BBS"));
  file.reset();
  EXPECT_TRUE(AnotherProcessCanLock(root_ / "bbs/NEW.BBS"));
}

TEST_F(HostFileSystemTest, CurrentDriveIsTheDeepestHoldingTheWorkingDirectory) {
  Write("bbs/node/FILECFG.PRO", "node");
  Write("bbs/FILECFG.PRO", "bbs");
  Write("bbs/node/sub/deep.txt", "deep");
  HostFileSystem host({{'C', (root_ / "bbs").string()}, {'E', (root_ / "bbs/node").string()}},
                      (root_ / "bbs/node/sub").string(), nullptr);
  std::string host_dir, dos_dir;
  host.WorkingDirectory(&host_dir, &dos_dir);
  EXPECT_EQ(dos_dir, "E:\\sub");  // a component of the working directory as it stands
  std::unique_ptr<File> file;
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"DEEP.TXT", "deep"},        {"..\\FILECFG.PRO", "node"},
      {"\\FILECFG.PRO", "node"},   {"..\\..\\..\\FILECFG.PRO", "node"},
      {"C:\\FILECFG.PRO", "bbs"},  {"C:FILECFG.PRO", "bbs"},
      {"E:SUB\\DEEP.TXT", "deep"}, {"C:\\NODE\\SUB\\DEEP.TXT", "deep"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(host.Open(c.name, OpenMode::kRead, &file), kDosOk) << c.name;
    EXPECT_EQ(ReadAll(*file), c.content) << c.name;
  }
}

TEST_F(HostFileSystemTest, WithoutCurrentDriveTheHostRootStandsForIt) {
  Write("work/list.txt", "here");
  HostFileSystem host({{'D', (root_ / "cd").string()}}, (root_ / "work").string(), nullptr);
  std::string host_dir, dos_dir;
  host.WorkingDirectory(&host_dir, &dos_dir);
  // No letter: the working directory is a path from the host's root.
  std::string from_root = (root_ / "work").string();
  std::replace(from_root.begin(), from_root.end(), '/', '\\');
  EXPECT_EQ(dos_dir, from_root);
  std::unique_ptr<File> file;
  ASSERT_EQ(host.Open("LIST.TXT", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "here");
  std::string absolute = (root_ / "work/LIST.TXT").string();
  ASSERT_EQ(host.Open(absolute, OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "here");
}

// A read-ahead worker reads a host directory as the run will: the list
// file, the listing, the size and date of each file.
TEST_F(HostFileSystemTest, AFetchReadsAHostDirectoryAsTheRunWill) {
  Write("cd/games/files.bbs", "GAME.ZIP  A game\r\n");
  Write("cd/games/game.zip", "zip!");
  Write("cd/games/sub/x", "");
  Write("cd/nolist/a.txt", "");
  FetchedDirectory fetched;
  Host().Fetch("D:\\GAMES\\", "FILES.BBS", &fetched);
  EXPECT_FALSE(fetched.unfit);
  EXPECT_TRUE(fetched.quiet);
  EXPECT_EQ(fetched.dir, "D:\\GAMES\\");
  EXPECT_EQ(fetched.list, FetchedDirectory::List::kOpened);
  EXPECT_EQ(fetched.list_name, "D:\\GAMES\\FILES.BBS");
  EXPECT_EQ(fetched.list_bytes, "GAME.ZIP  A game\r\n");
  ASSERT_TRUE(fetched.listed);
  ASSERT_EQ(Names(fetched.entries), (std::vector<std::string>{"FILES.BBS", "GAME.ZIP", "SUB"}));
  ASSERT_EQ(fetched.files.size(), 3u);
  EXPECT_TRUE(fetched.files[1].valid);
  EXPECT_EQ(fetched.files[1].info.size, 4u);
  EXPECT_FALSE(fetched.files[2].valid);  // a directory is not examined

  Host().Fetch("D:\\NOLIST\\", "FILES.BBS", &fetched);
  EXPECT_TRUE(fetched.quiet);
  EXPECT_EQ(fetched.list, FetchedDirectory::List::kAbsent);
  EXPECT_TRUE(notes_.empty());
}

// A worker examines the files the list may name (each line's first word),
// every file when a word holds a wildcard, and none without a list: the run
// examines any other itself.
TEST_F(HostFileSystemTest, AFetchExaminesTheFilesItsListMayName) {
  Write("cd/dir/a.zip", "a");
  Write("cd/dir/b.zip", "bb");
  Write("cd/dir/c.zip", "ccc");
  struct Case {
    const char* list;  // null: none
    std::vector<std::string> examined;
  } cases[] = {
      {"A.ZIP  first\r\n   b.zip is named in a description only\r\nc.zip  third",
       {"A.ZIP", "C.ZIP"}},
      {"a.zip\tfirst\r\nB?.ZIP  any\r\n", {"A.ZIP", "B.ZIP", "C.ZIP", "FILES.BBS"}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    if (c.list != nullptr) {
      Write("cd/dir/files.bbs", c.list);
    } else {
      std::filesystem::remove(root_ / "cd/dir/files.bbs");
    }
    FetchedDirectory fetched;
    Host().Fetch("D:\\DIR\\", "FILES.BBS", &fetched);
    ASSERT_TRUE(fetched.listed);
    if (c.list != nullptr) {
      EXPECT_EQ(fetched.list_bytes, c.list);
    }
    std::vector<std::string> examined;
    for (size_t i = 0; i < fetched.entries.size(); ++i) {
      if (fetched.files[i].valid) examined.push_back(fetched.entries[i].name);
    }
    EXPECT_EQ(examined, c.examined) << (c.list ? c.list : "no list");
  }
}

// Helpers on threads of their own, as the read-ahead's idle workers are.
struct ThreadSharing : WorkSharing {
  void Share(ChunkedWork& work) override {
    offered += work.worth_sharing();
    std::vector<std::thread> helpers;
    for (int i = 0; i < 3; ++i) {
      work.Join();
      helpers.emplace_back([&work] { work.Help(); });
    }
    work.Do();
    work.WaitForHelpers();
    for (std::thread& helper : helpers) helper.join();
  }
  int offered = 0;
};

// A wide directory's stats, shared out, give what one worker's give.
TEST_F(HostFileSystemTest, AWideFetchSharedOutGivesWhatOneWorkerGets) {
  std::string list;
  for (int f = 0; f < 600; ++f) {
    const std::string name = "f" + std::to_string(f) + ".zip";
    Write("cd/wide/" + name, std::string(static_cast<size_t>(f % 97), 'x'));
    if (f % 5 != 0) list += name + "  file\r\n";
  }
  Write("cd/wide/files.bbs", list);
  FetchedDirectory alone;
  Host().Fetch("D:\\WIDE\\", "FILES.BBS", &alone);
  ThreadSharing sharing;
  Host().ShareWorkThrough(&sharing);
  FetchedDirectory shared;
  Host().Fetch("D:\\WIDE\\", "FILES.BBS", &shared);
  Host().ShareWorkThrough(nullptr);
  EXPECT_EQ(sharing.offered, 1);
  EXPECT_TRUE(shared.quiet);
  ASSERT_EQ(Names(shared.entries), Names(alone.entries));
  ASSERT_EQ(shared.files.size(), alone.files.size());
  size_t examined = 0;
  for (size_t i = 0; i < shared.files.size(); ++i) {
    const FetchedFile& a = alone.files[i];
    const FetchedFile& s = shared.files[i];
    EXPECT_EQ(s.valid, a.valid) << shared.entries[i].name;
    EXPECT_EQ(s.info.size, a.info.size) << shared.entries[i].name;
    EXPECT_EQ(s.info.date, a.info.date) << shared.entries[i].name;
    EXPECT_EQ(s.inode, a.inode) << shared.entries[i].name;
    examined += s.valid;
  }
  EXPECT_EQ(examined, 480u);
}

// What a worker told the run must meet again itself: such a fetch is not
// to be taken.
TEST_F(HostFileSystemTest, AFetchThatToldSomethingIsNotQuiet) {
  Write("cd/twins/FILES.BBS", "");
  Write("cd/twins/A.TXT", "upper");
  Write("cd/twins/a.txt", "lower");
  FetchedDirectory fetched;
  Host().Fetch("D:\\TWINS\\", "FILES.BBS", &fetched);
  EXPECT_FALSE(fetched.unfit);
  EXPECT_FALSE(fetched.quiet);
  EXPECT_EQ(notes_.size(), 1u);
}

// The drive says what the read-ahead may do with it: a disc image is not
// read ahead (nor opened for asking), and neither is an unmapped drive.
TEST_F(HostFileSystemTest, ADiscImageOrAnUnmappedDriveIsNotReadAhead) {
  Write("disc.iso", "not looked at");
  HostFileSystem host({{'D', (root_ / "cd").string()}, {'E', (root_ / "disc.iso").string()}},
                      (root_ / "bbs").string(),
                      [this](std::string_view note) { notes_.emplace_back(note); });
  FetchedDirectory fetched;
  host.Fetch("E:\\", "FILES.BBS", &fetched);
  EXPECT_TRUE(fetched.unfit);
  EXPECT_TRUE(notes_.empty());
  host.Fetch("Q:\\", "FILES.BBS", &fetched);
  EXPECT_TRUE(fetched.unfit);
  host.Fetch("D:\\", "FILES.BBS", &fetched);
  EXPECT_FALSE(fetched.unfit);
}

}  // namespace
}  // namespace vorn
