#include "platform/drives/host_directory_drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "doubles/file_contents.h"
#include "doubles/host_files.h"
#include "doubles/host_locks.h"
#include "doubles/host_tree_test_base.h"
#include "doubles/older_kernel.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"
#include "platform/host_files/directory_watch.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// The descriptors this process has open, to see that none is left behind.
long OpenDescriptors() {
  return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
}

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

// The tree of HostTreeTestBase, with a few more ways to lay it out.
class HostDirectoryDriveTest : public HostTreeTestBase {
 protected:
  // Names that differ only in case: an exact upper-case one beside a lower
  // one, two spelt otherwise, and a file where a directory of that name in
  // lower case stands.
  void WriteTwins() {
    Write("cd/README.TXT", "exact");
    Write("cd/readme.txt", "lower");
    Write("cd/notes.txt", "lower");
    Write("cd/Notes.txt", "mixed");
    Write("cd/sub/x", "");
    Write("cd/SUB", "a file of the exact name");
  }
  std::string Read(const fs::path& relative) { return ReadHostFile(root_ / relative); }
};

TEST_F(HostDirectoryDriveTest, LowerCaseTreeIsServedAsUpperCaseDosNames) {
  Write("cd/games/files.bbs", "GAME.ZIP  A game\r\n");
  Write("cd/games/game.zip", "zip!");
  Write("cd/games/Action/readme.txt", "");

  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("D:\\GAMES\\FILES.BBS", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "GAME.ZIP  A game\r\n");
  EXPECT_EQ(Host().Open("d:/games/action/README.TXT", OpenMode::kRead, &file), kDosOk);

  std::vector<DirEntry> entries;
  ASSERT_EQ(Host().ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"ACTION", "FILES.BBS", "GAME.ZIP"}));
  EXPECT_EQ(entries[0].host_name, "Action");
  EXPECT_EQ(entries[0].attributes, kAttrDirectory);
  EXPECT_EQ(entries[2].host_name, "game.zip");
  EXPECT_EQ(entries[2].attributes, 0);

  DirectorySearch search(Host(), Host().creations());
  ASSERT_TRUE(search.FindFirst("D:\\GAMES\\GAME.ZIP", 0));
  FileInfo info;
  ASSERT_EQ(search.Examine(&info), kDosOk);
  EXPECT_EQ(info.size, 4u);
  EXPECT_TRUE(notes_.empty());
}

TEST_F(HostDirectoryDriveTest, ExactBytesWinElseFirstHostNameInByteOrder) {
  WriteTwins();

  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("D:\\readme.txt", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "exact");
  ASSERT_EQ(Host().Open("D:\\NOTES.TXT", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "mixed");
  // The exact name is a file, so the path does not lead into "sub".
  EXPECT_EQ(Host().Open("D:\\SUB\\X", OpenMode::kRead, &file), kDosPathNotFound);

  std::vector<DirEntry> entries;
  ASSERT_EQ(Host().ListDirectory("D:\\", &entries), kDosOk);
  std::vector<std::string> host_names;
  for (const DirEntry& entry : entries) host_names.push_back(entry.host_name);
  // One entry per DOS name: the one a lookup reaches; a note for each other.
  EXPECT_EQ(host_names, (std::vector<std::string>{"Notes.txt", "README.TXT", "SUB"}));
  EXPECT_EQ(notes_.size(), 3u);
}

// Once a drive's names proved to be spelt otherwise, lookups there go by
// case first: the same entries must win as when the exact bytes are tried
// first, a twin that cannot be listed (a FIFO) included.
TEST_F(HostDirectoryDriveTest, LookupsByCaseFirstTakeTheSameTwins) {
  WriteTwins();
  Write("cd/games/x/files.bbs", "");
  Write("cd/fifo/files.bbs", "regular");
  ASSERT_EQ(::mkfifo((root_ / "cd/fifo/Files.bbs").c_str(), 0644), 0);
  Write("cd/flip/flip.txt", "");
  struct Case {
    const char* name;
    int16_t error;
    const char* content;
  } cases[] = {
      {"D:\\readme.txt", kDosOk, "exact"},
      {"D:\\NOTES.TXT", kDosOk, "mixed"},
      {"D:\\SUB\\X", kDosPathNotFound, nullptr},
      {"D:\\FIFO\\FILES.BBS", kDosAccessDenied, nullptr},
      {"D:\\GAMES\\X\\FILES.BBS", kDosOk, ""},
      {"D:\\GAMES\\ABSENT.BBS", kDosFileNotFound, nullptr},
      {"D:\\NONE\\FILES.BBS", kDosPathNotFound, nullptr},
  };
  for (bool flipped : {false, true}) {
    host_.reset();
    std::unique_ptr<File> file;
    if (flipped) {
      ASSERT_EQ(Host().Open("D:\\FLIP\\FLIP.TXT", OpenMode::kRead, &file), kDosOk);
    }
    for (const Case& c : cases) {
      ASSERT_EQ(Host().Open(c.name, OpenMode::kRead, &file), c.error)
          << c.name << (flipped ? " by case first" : "");
      if (c.content != nullptr) {
        EXPECT_EQ(ReadAll(*file), c.content) << c.name;
      }
    }
  }
}

// The directory read for a lookup by case serves the listing that follows,
// unless a file was created there in between.
TEST_F(HostDirectoryDriveTest, AListingReadForALookupShowsWhatWasCreatedSince) {
  Write("cd/games/files.bbs", "");
  Write("cd/games/game.zip", "");
  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("D:\\GAMES\\FILES.BBS", OpenMode::kRead, &file), kDosOk);
  std::vector<DirEntry> entries;
  ASSERT_EQ(Host().ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"FILES.BBS", "GAME.ZIP"}));
  FileInfo info;
  EXPECT_EQ(Host().Examine("D:\\GAMES\\", entries[1], &info), kDosOk);

  ASSERT_EQ(Host().Open("D:\\GAMES\\ABSENT.BBS", OpenMode::kRead, &file), kDosFileNotFound);
  ASSERT_EQ(Host().Create("D:\\GAMES\\NEW.BBS"), kDosOk);
  ASSERT_EQ(Host().ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"FILES.BBS", "GAME.ZIP", "NEW.BBS"}));
}

TEST_F(HostDirectoryDriveTest, DenyWriteOpenTakesTheLockThatOtherProgramsTake) {
  Write("bbs/FILECFG.PRO", "records");
  std::unique_ptr<File> first;
  {
    LockHolder other(root_ / "bbs/FILECFG.PRO");
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(Host().Open("FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &first), kDosFileLocked);
    EXPECT_EQ(Host().Create("FILECFG.PRO"), kDosFileLocked);
    EXPECT_EQ(Read("bbs/FILECFG.PRO"), "records");
  }
  EXPECT_EQ(Host().Open("FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &first), kDosOk);
}

TEST_F(HostDirectoryDriveTest, OnlyRegularFilesAreReadOrWritten) {
  // A device on a disc could be endless; one in the BBS's place would
  // swallow what is written to it (/dev/null) or refuse it.
  HostFileSystem host({{'X', "/dev"}}, root_.string(), nullptr);
  std::unique_ptr<File> file;
  EXPECT_EQ(host.Open("X:\\ZERO", OpenMode::kRead, &file), kDosAccessDenied);
  for (OpenMode mode :
       {OpenMode::kReadBbs, OpenMode::kReadWriteDenyWrite, OpenMode::kAppendDenyWrite}) {
    EXPECT_EQ(host.Open("X:\\NULL", mode, &file), kDosAccessDenied);
  }
  EXPECT_EQ(host.Create("X:\\NULL"), kDosAccessDenied);
}

// A file of the BBS that is a link is followed within its drive only, and
// a link leading out is neither written nor cut.
TEST_F(HostDirectoryDriveTest, BbsLinksAreFollowedWithinTheDriveOnly) {
  WriteHostFile(root_ / "outside.txt", "keep");
  WriteHostFile(root_ / "bbs" / "REAL.BBS", "old\r\n");
  ASSERT_EQ(symlink((root_ / "outside.txt").c_str(), (root_ / "bbs" / "OUT.BBS").c_str()), 0);
  ASSERT_EQ(symlink("REAL.BBS", (root_ / "bbs" / "IN.BBS").c_str()), 0);
  HostFileSystem host({{'C', (root_ / "bbs").string()}}, (root_ / "bbs").string(), nullptr);
  std::unique_ptr<File> file;
  for (OpenMode mode :
       {OpenMode::kReadBbs, OpenMode::kReadWriteDenyWrite, OpenMode::kAppendDenyWrite}) {
    EXPECT_EQ(host.Open("C:\\OUT.BBS", mode, &file), kDosAccessDenied);
  }
  EXPECT_EQ(host.Create("C:\\OUT.BBS"), kDosAccessDenied);
  EXPECT_EQ(Read("outside.txt"), "keep");
  ASSERT_EQ(host.Open("C:\\IN.BBS", OpenMode::kAppendDenyWrite, &file), kDosOk);
  EXPECT_EQ(file->Append("new\r\n", 5), kDosOk);
  file.reset();
  EXPECT_EQ(Read("bbs/REAL.BBS"), "old\r\nnew\r\n");
}

TEST_F(HostDirectoryDriveTest, DatesAreLocalAndClamped) {
  struct Case {
    const char* name;
    time_t when;
    uint16_t date;
  } cases[] = {
      {"old.txt", LocalNoon(1975, 6, 1), DosDate(1980, 1, 1)},
      {"epoch.txt", 0, DosDate(1980, 1, 1)},
      {"first.txt", LocalNoon(1980, 1, 1), DosDate(1980, 1, 1)},
      {"game.zip", LocalNoon(1994, 3, 5), DosDate(1994, 3, 5)},
      {"late.txt", LocalNoon(2107, 12, 31), DosDate(2107, 12, 31)},
      {"future.txt", LocalNoon(2200, 1, 1), DosDate(2107, 12, 31)},
  };
  for (const Case& c : cases) {
    Write(fs::path("cd") / c.name, "");
    ASSERT_TRUE(SetHostTime(root_ / "cd" / c.name, c.when));
  }
  std::vector<DirEntry> entries;
  ASSERT_EQ(Host().ListDirectory("D:\\", &entries), kDosOk);
  for (const Case& c : cases) {
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const DirEntry& e) { return e.host_name == c.name; });
    ASSERT_NE(entry, entries.end()) << c.name;
    FileInfo info;
    ASSERT_EQ(Host().Examine("D:\\", *entry, &info), kDosOk);
    EXPECT_EQ(info.date, c.date) << c.name;
  }
}

TEST_F(HostDirectoryDriveTest, SizesAboveFourGigabytesAreCapped) {
  struct Case {
    const char* name;
    uint64_t size;
    uint32_t reported;
  } cases[] = {
      {"small", 123, 123},
      {"justfits", 4294967295u, 4294967295u},
      {"over", 4294967296u, 4294967295u},
      {"huge", 5ull << 30, 4294967295u},
  };
  for (const Case& c : cases) {
    Write(fs::path("cd") / c.name, "");
    fs::resize_file(root_ / "cd" / c.name, c.size);  // sparse
  }
  fs::create_directories(root_ / "cd/dir");
  std::vector<DirEntry> entries;
  ASSERT_EQ(Host().ListDirectory("D:\\", &entries), kDosOk);
  for (const DirEntry& entry : entries) {
    FileInfo info;
    ASSERT_EQ(Host().Examine("D:\\", entry, &info), kDosOk);
    uint32_t expected = 0;  // a directory's size
    for (const Case& c : cases) {
      if (entry.host_name == c.name) expected = c.reported;
    }
    EXPECT_EQ(info.size, expected) << entry.name;
  }
  EXPECT_EQ(entries.size(), 5u);
}

TEST_F(HostDirectoryDriveTest, OpensFollowLinksThatLeadSomewhere) {
  Write("cd/real/file.txt", "");
  fs::create_directory_symlink(root_ / "cd/real", root_ / "cd/linked");
  fs::create_symlink(root_ / "cd/missing", root_ / "cd/broken");
  fs::create_symlink(root_ / "cd/loop2", root_ / "cd/loop1");
  fs::create_symlink(root_ / "cd/loop1", root_ / "cd/loop2");

  std::unique_ptr<File> file;
  EXPECT_EQ(Host().Open("D:\\LINKED\\FILE.TXT", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(Host().Open("D:\\BROKEN", OpenMode::kRead, &file), kDosFileNotFound);
  EXPECT_EQ(Host().Open("D:\\LOOP1", OpenMode::kRead, &file), kDosPathNotFound);
  EXPECT_EQ(Host().Open("D:\\LOOP1\\X", OpenMode::kRead, &file), kDosPathNotFound);
}

// What is read from the disc never comes from outside the drive: a link
// that leads out is absent (listed or opened), told once and counted.
TEST_F(HostDirectoryDriveTest, LinksLeadingOutsideTheDriveAreAbsent) {
  Write("cd/games/file.txt", "in");
  Write("outside/secret", "out");
  Write("outside/dir/x", "");
  fs::create_symlink(root_ / "outside/secret", root_ / "cd/games/shadow");
  fs::create_symlink("../../outside/secret", root_ / "cd/games/up");
  fs::create_symlink("file.txt", root_ / "cd/games/same");
  fs::create_directory_symlink(root_ / "outside/dir", root_ / "cd/rootlnk");

  // With openat2, and by the walk that stands in for it on an older kernel.
  auto links = [&] {
    host_.reset();
    notes_.clear();
    std::vector<DirEntry> entries;
    EXPECT_EQ(Host().ListDirectory("D:\\GAMES\\", &entries), kDosOk);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"FILE.TXT", "SAME"}));
    EXPECT_EQ(Host().ListDirectory("D:\\", &entries), kDosOk);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"GAMES"}));

    std::unique_ptr<File> file;
    EXPECT_EQ(Host().Open("D:\\GAMES\\SHADOW", OpenMode::kRead, &file), kDosFileNotFound);
    EXPECT_EQ(Host().ListDirectory("D:\\ROOTLNK\\", &entries), kDosPathNotFound);
    EXPECT_EQ(Host().Open("D:\\GAMES\\SAME", OpenMode::kRead, &file), kDosOk);
    if (file) {
      EXPECT_EQ(ReadAll(*file), "in");
    }

    // Each link once, however it was met.
    EXPECT_EQ(Host().problems().links_outside, 3u);
    EXPECT_EQ(Host().problems().disc_errors, 0u);
    EXPECT_EQ(notes_.size(), 3u);
  };
  {
    SCOPED_TRACE("openat2");
    links();
  }
  SCOPED_TRACE("without openat2");
  EXPECT_EXIT(RunWithoutOpenat2(links), ::testing::ExitedWithCode(0), "");
}

TEST_F(HostDirectoryDriveTest, CreateNamesTheFileInUpperCaseOrCutsTheExistingOne) {
  Write("bbs/list/old.bbs", "old lines");
  EXPECT_EQ(Host().Create("c:\\list\\new.bbs"), kDosOk);
  EXPECT_TRUE(fs::is_regular_file(root_ / "bbs/list/NEW.BBS"));
  EXPECT_EQ(Host().Create("C:\\LIST\\OLD.BBS"), kDosOk);
  EXPECT_EQ(Read("bbs/list/old.bbs"), "");
  EXPECT_FALSE(fs::exists(root_ / "bbs/list/OLD.BBS"));
  EXPECT_EQ(Host().creations().count(), 2u);

  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("LIST\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  ASSERT_EQ(file->Write("line\r\n", 6), kDosOk);
  file.reset();
  EXPECT_EQ(Read("bbs/list/NEW.BBS"), "line\r\n");
}

TEST_F(HostDirectoryDriveTest, RemoveDeletesAFileFoundByCase) {
  Write("bbs/list/old.bbs", "old lines");
  fs::create_directories(root_ / "bbs/list/sub.bbs");
  EXPECT_EQ(Host().Create("C:\\LIST\\NEW.BBS"), kDosOk);
  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("C:\\LIST\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  ASSERT_EQ(file->Write("line\r\n", 6), kDosOk);
  EXPECT_EQ(file->Sync(), kDosOk);
  file.reset();

  EXPECT_EQ(Host().Remove("C:\\LIST\\OLD.BBS"), kDosOk);
  EXPECT_FALSE(fs::exists(root_ / "bbs/list/old.bbs"));
  EXPECT_EQ(Host().Remove("C:\\LIST\\NEW.BBS"), kDosOk);
  EXPECT_EQ(Host().Remove("C:\\LIST\\NEW.BBS"), kDosFileNotFound);
  EXPECT_EQ(Host().Open("C:\\LIST\\NEW.BBS", OpenMode::kReadBbs, &file), kDosFileNotFound);
  EXPECT_EQ(Host().Remove("C:\\LIST\\SUB.BBS"), kDosAccessDenied);
  EXPECT_TRUE(fs::is_directory(root_ / "bbs/list/sub.bbs"));
  EXPECT_EQ(Host().Remove("C:\\NOWHERE\\X.BBS"), kDosPathNotFound);
  // Made again after its removal, it is found again.
  EXPECT_EQ(Host().Create("C:\\LIST\\NEW.BBS"), kDosOk);
  EXPECT_EQ(Host().Open("C:\\LIST\\NEW.BBS", OpenMode::kReadBbs, &file), kDosOk);
}

// The open that follows a create takes the created file over (tested with
// the memory file system's); here, that nothing else leaves it locked.
TEST_F(HostDirectoryDriveTest, OpenAndCreateFindACaseVariantThatAppeared) {
  fs::create_directories(root_ / "bbs/list");
  std::unique_ptr<File> file;
  ASSERT_EQ(Host().Open("LIST\\A1.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosFileNotFound);
  // Another program writes it under a lower-case name before the create.
  Write("bbs/list/a1.bbs", "old lines");
  ASSERT_TRUE(SetHostTime(root_ / "bbs/list", LocalNoon(2001, 1, 1)));
  ASSERT_EQ(Host().Create("LIST\\A1.BBS"), kDosOk);
  EXPECT_EQ(Read("bbs/list/a1.bbs"), "");
  EXPECT_FALSE(fs::exists(root_ / "bbs/list/A1.BBS"));
  ASSERT_EQ(Host().Open("LIST\\A1.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  ASSERT_EQ(file->Write("new", 3), kDosOk);
  file.reset();
  EXPECT_EQ(Read("bbs/list/a1.bbs"), "new");

  // And an existing variant is opened, not shadowed by a new file.
  Write("bbs/list/a2.bbs", "kept");
  ASSERT_EQ(Host().Open("C:\\LIST\\A2.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "kept");
  file.reset();
  EXPECT_FALSE(fs::exists(root_ / "bbs/list/A2.BBS"));
}

TEST_F(HostDirectoryDriveTest, EntriesAreExaminedAfterOtherDirectoriesWereListed) {
  Write("cd/one/a.txt", "1");
  Write("cd/two/a.txt", "22");
  Write("cd/two/b.txt", "333");
  std::vector<DirEntry> one;
  std::vector<DirEntry> two;
  ASSERT_EQ(Host().ListDirectory("D:\\ONE\\", &one), kDosOk);
  ASSERT_EQ(Host().ListDirectory("D:\\TWO\\", &two), kDosOk);
  ASSERT_EQ(Names(one), (std::vector<std::string>{"A.TXT"}));
  ASSERT_EQ(Names(two), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  FileInfo info;
  ASSERT_EQ(Host().Examine("D:\\ONE\\", one[0], &info), kDosOk);
  EXPECT_EQ(info.size, 1u);
  ASSERT_EQ(Host().Examine("D:\\TWO\\", two[0], &info), kDosOk);
  EXPECT_EQ(info.size, 2u);
  ASSERT_EQ(Host().ListDirectory("D:\\ONE\\", &one), kDosOk);
  ASSERT_EQ(Host().Examine("D:\\TWO\\", two[1], &info), kDosOk);
  EXPECT_EQ(info.size, 3u);

  // A file that went since the listing is not found, through either way.
  fs::remove(root_ / "cd/one/a.txt");
  fs::remove(root_ / "cd/two/a.txt");
  EXPECT_EQ(Host().Examine("D:\\ONE\\", one[0], &info), kDosFileNotFound);
  EXPECT_EQ(Host().Examine("D:\\TWO\\", two[0], &info), kDosFileNotFound);
}

TEST_F(HostDirectoryDriveTest, ListingsLeaveNoDirectoryOpenBehind) {
  for (int i = 0; i < 50; ++i) Write("cd/dir" + std::to_string(i) + "/x.txt", "");
  Host();
  const long descriptors = OpenDescriptors();
  std::vector<DirEntry> entries;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 50; ++i) {
      ASSERT_EQ(Host().ListDirectory("D:\\DIR" + std::to_string(i), &entries), kDosOk);
      ASSERT_EQ(Names(entries), (std::vector<std::string>{"X.TXT"}));
    }
  }
  // The last one listed stays open, and the drive's root.
  EXPECT_LE(OpenDescriptors(), descriptors + 2);
  host_.reset();
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(HostDirectoryDriveTest, ManyCreatesInOneDirectoryStayFindable) {
  fs::create_directories(root_ / "bbs/cdlist");
  std::unique_ptr<File> file;
  Host();
  const long descriptors = OpenDescriptors();
  for (int i = 0; i < 300; ++i) {
    std::string name = "C:\\CDLIST\\DISC" + std::to_string(i) + ".BBS";
    ASSERT_EQ(Host().Open(name, OpenMode::kReadWriteDenyWrite, &file), kDosFileNotFound) << name;
    ASSERT_EQ(Host().Create(name), kDosOk) << name;
    ASSERT_EQ(Host().Open(name, OpenMode::kReadWriteDenyWrite, &file), kDosOk) << name;
    file.reset();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "bbs/cdlist"), fs::directory_iterator()),
            300);
  // None but the one that watches the directory written to, where it can.
  EXPECT_LE(OpenDescriptors(), descriptors + 1);

  // A file that another program adds is found once the directory changed.
  Write("bbs/cdlist/other.bbs", "x");
  ASSERT_TRUE(SetHostTime(root_ / "bbs/cdlist", LocalNoon(2001, 1, 1)));
  EXPECT_EQ(Host().Open("C:\\CDLIST\\OTHER.BBS", OpenMode::kRead, &file), kDosOk);
}

// While the run has many directories ahead, the list directory is watched
// once a list was created in it: what another program does there is seen
// even where the directory's time does not show it (set back, or the same
// clock tick). With few ahead, its time tells again.
TEST_F(HostDirectoryDriveTest, AWatchedListDirectorySeesWhatItsTimeHides) {
  fs::create_directories(root_ / "bbs/lists");
  if (DirectoryWatch().Add((root_ / "bbs/lists").string()) < 0) {
    GTEST_SKIP() << "temporary directories cannot be watched here";
  }
  std::unique_ptr<File> file;
  Host().SetDirectoriesAhead(PathResolver::kDirectoriesAheadToWatch);
  ASSERT_EQ(Host().Open("C:\\LISTS\\A0.BBS", OpenMode::kReadWriteDenyWrite, &file),
            kDosFileNotFound);
  ASSERT_EQ(Host().Create("C:\\LISTS\\A0.BBS"), kDosOk);
  ASSERT_EQ(Host().Open("C:\\LISTS\\A0.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  file.reset();

  struct stat st;
  ASSERT_EQ(::stat((root_ / "bbs/lists").c_str(), &st), 0);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  auto hide = [&] { ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "bbs/lists").c_str(), times, 0), 0); };

  // What another program did is seen once the run comes to its next
  // directory.
  Write("bbs/lists/a1.bbs", "old lines");
  hide();
  Host().SetDirectoriesAhead(PathResolver::kDirectoriesAheadToWatch);
  ASSERT_EQ(Host().Open("C:\\LISTS\\A1.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "old lines");
  file.reset();

  fs::remove(root_ / "bbs/lists/a1.bbs");
  hide();
  Host().SetDirectoriesAhead(PathResolver::kDirectoriesAheadToWatch);
  EXPECT_EQ(Host().Open("C:\\LISTS\\A1.BBS", OpenMode::kReadWriteDenyWrite, &file),
            kDosFileNotFound);
  // The create that follows makes it anew, in upper case.
  ASSERT_EQ(Host().Create("C:\\LISTS\\A1.BBS"), kDosOk);
  EXPECT_TRUE(fs::is_regular_file(root_ / "bbs/lists/A1.BBS"));

  // Near the run's end the watch goes, and the names follow the time again.
  Host().SetDirectoriesAhead(PathResolver::kDirectoriesAheadToWatch - 1);
  Write("bbs/lists/a2.bbs", "more lines");
  ASSERT_TRUE(SetHostTime(root_ / "bbs/lists", LocalNoon(2001, 1, 1)));
  ASSERT_EQ(Host().Open("C:\\LISTS\\A2.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(ReadAll(*file), "more lines");
}

}  // namespace
}  // namespace vorn
