/*
 * Builds drive maps over a temporary host tree and checks which host directory each DOS drive
 * letter leads to, which drive and components the working directory becomes, and what is noted
 * when a drive gives trouble. The fixture makes the directories and collects notes in a vector, so
 * a test can check both the wording and how often a note came. Maps are built from explicit
 * entries, from another map that is already resolved, or, for the entries alone, from environment
 * variables.
 */
#include "platform/paths/drive_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "doubles/host_files.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class DriveMapTest : public ::testing::Test {
 protected:
  DriveMapTest() {
    fs::create_directories(dir_.path() / "bbs/node/sub");
    fs::create_directories(dir_.path() / "cd");
  }
  // The temporary directory is made canonical because the map hands out real paths, and a link
  // above it would make equal directories compare unequal. The relative part is appended as it
  // stands, so it may name a link or something that does not exist.
  std::string Path(const char* relative) const {
    return fs::canonical(dir_.path()).string() + "/" + relative;
  }
  // The function keeps a pointer to the fixture, so a map holding it must not outlive the test.
  NoteFunction Notes() {
    return [this](std::string_view note) { notes_.emplace_back(note); };
  }

  TempDir dir_;
  std::vector<std::string> notes_;
};

TEST_F(DriveMapTest, CurrentDriveIsTheDeepestMappedRootHoldingTheWorkingDirectory) {
  struct Case {
    const char* cwd;
    std::map<char, std::string> entries;
    // 0 when no mapped root holds the working directory.
    char drive;
    std::vector<std::string> components;
  } cases[] = {
      {"bbs/node/sub", {{'C', Path("bbs")}, {'E', Path("bbs/node")}}, 'E', {"sub"}},
      {"bbs/node", {{'C', Path("bbs")}, {'E', Path("bbs/node")}}, 'E', {}},
      {"bbs/node/sub", {{'C', Path("bbs")}, {'D', Path("cd")}}, 'C', {"node", "sub"}},
      // A root that only begins like the working directory does not hold it.
      {"bbs/node/sub", {{'E', Path("bbs/no")}}, 0, {}},
      {"cd", {{'E', Path("bbs")}}, 0, {}},
  };
  for (const Case& c : cases) {
    DriveMap drives(c.entries, Path(c.cwd), nullptr);
    EXPECT_EQ(drives.current().drive, c.drive) << c.cwd;
    // Without a drive the components start at the host's root and include wherever the temporary
    // directory lies, so they are not compared here.
    if (c.drive != 0) {
      EXPECT_EQ(drives.current().components, c.components) << c.cwd;
    }
  }
  // Without a current drive the host's root stands for it.
  DriveMap none({}, Path("cd"), nullptr);
  ASSERT_NE(none.Find(0), nullptr);
  EXPECT_EQ(none.Find(0)->host_path, "/");
  EXPECT_EQ(none.current().components.back(), "cd");
}

TEST_F(DriveMapTest, AnImageThatCannotBeReadIsNotedOnce) {
  WriteHostFile(dir_.path() / "cd" / "disc.iso", "");
  DriveMap drives({{'C', Path("bbs")}, {'D', "disc.iso"}}, Path("cd"), Notes());
  ASSERT_NE(drives.Find('D'), nullptr);
  EXPECT_EQ(drives.Find('D')->host_path, Path("cd/disc.iso"));
  drives.NoteUnusableImage('D', "not an ISO 9660 image");
  drives.NoteUnusableImage('D', "not an ISO 9660 image");
  EXPECT_EQ(notes_,
            (std::vector<std::string>{"drive D: is mapped to the image " + Path("cd/disc.iso") +
                                      ", which cannot be read: not an ISO 9660 image"}));
}

TEST_F(DriveMapTest, EntriesAreRealPathsTakenFromTheWorkingDirectory) {
  fs::create_directory_symlink(dir_.path() / "cd", dir_.path() / "cdlink");
  // The lower-case key is found as D, the relative entry is taken from the working directory
  // given, its link is followed to cd, and trailing slashes are dropped.
  DriveMap drives({{'d', "cdlink/"}, {'E', Path("bbs") + "//"}}, Path(""), nullptr);
  ASSERT_NE(drives.Find('D'), nullptr);
  EXPECT_EQ(drives.Find('D')->host_path, Path("cd"));
  ASSERT_NE(drives.Find('E'), nullptr);
  EXPECT_EQ(drives.Find('E')->host_path, Path("bbs"));
}

TEST_F(DriveMapTest, TroubleWithADriveIsNotedOncePerDrive) {
  DriveMap drives({{'E', Path("not-mounted")}}, Path(""), Notes());
  EXPECT_EQ(drives.Find('Q'), nullptr);
  EXPECT_EQ(drives.Find('Q'), nullptr);
  // One note after two lookups of Q, and none for E yet, although its directory is missing:
  // building the map reports nothing.
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0],
            "drive Q: is not mapped; set VORN_DRIVE_Q to the host directory that holds it");

  // A mapped drive is found even when its directory does not exist; the caller that fails to use
  // it reports that through NoteUnusable.
  ASSERT_NE(drives.Find('E'), nullptr);
  drives.NoteUnusable('E');
  drives.NoteUnusable('E');
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_EQ(notes_[1], "drive E: is mapped to " + Path("not-mounted") +
                           ", which is not an existing directory");
}

// A worker's map is the run's as the run resolved it: a link moved since
// leads it nowhere new, and it tells trouble to its own note.
TEST_F(DriveMapTest, AMapOfAResolvedOneLooksNothingUpAgain) {
  fs::create_symlink(Path("cd"), dir_.path() / "disc");
  DriveMap run({{'C', Path("bbs")}, {'D', Path("disc")}}, Path("bbs/node"), nullptr);
  fs::remove(dir_.path() / "disc");
  fs::create_symlink(Path("bbs"), dir_.path() / "disc");
  DriveMap worker(run, Notes());
  ASSERT_NE(worker.Find('D'), nullptr);
  // The link now leads to bbs, so following it again would give that instead of cd.
  EXPECT_EQ(worker.Find('D')->host_path, Path("cd"));
  EXPECT_EQ(worker.current().drive, 'C');
  EXPECT_EQ(worker.current().components, std::vector<std::string>{"node"});
  EXPECT_EQ(worker.Find('Q'), nullptr);
  EXPECT_EQ(notes_.size(), 1u);
}

TEST_F(DriveMapTest, EntriesComeFromTheEnvironment) {
  ::setenv("VORN_DRIVE_D", "/srv/cd", 1);
  ::setenv("VORN_DRIVE_K", "", 1);
  std::map<char, std::string> entries = DriveMap::EntriesFromEnvironment();
  ::unsetenv("VORN_DRIVE_D");
  ::unsetenv("VORN_DRIVE_K");
  // The whole map is compared, so an entry for K or for another drive set in the surrounding
  // environment would fail this.
  EXPECT_EQ(entries, (std::map<char, std::string>{{'D', "/srv/cd"}}));
}

}  // namespace
}  // namespace vorn
