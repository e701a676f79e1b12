#include "platform/paths/path_resolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Drive D: is a temporary directory (the CD, here with names in any case).
class PathResolverTest : public ::testing::Test {
 protected:
  PathResolverTest()
      : root_(fs::canonical(dir_.path()).string()),
        drives_({{'D', root_}, {'E', root_ + "/not-mounted"}}, root_,
                [this](std::string_view note) { notes_.emplace_back(note); }) {}

  void Touch(const fs::path& relative) { WriteHostFile(dir_.path() / relative, ""); }
  // Makes the directory look changed, as another program's write would.
  void Changed(const fs::path& relative) {
    SetHostTime(dir_.path() / relative, LocalNoon(2001, 1, 1));
  }

  // The host directory of the DOS directory `dos_dir`, or the error.
  std::string Resolve(std::string_view dos_dir) {
    DosPath path = NormalizeDosName(dos_dir, drives_.current());
    std::string host_dir;
    int16_t error = resolver_.ResolveDirectory(path, path.components.size(), &host_dir);
    return error == kDosOk ? host_dir : "error " + std::to_string(error);
  }
  std::string Find(const std::string& host_dir, const std::string& component) {
    std::string host_name;
    int16_t error = resolver_.FindByUpperName(host_dir, component, &host_name);
    return error == kDosOk ? host_name : "error " + std::to_string(error);
  }

  TempDir dir_;
  std::string root_;
  std::vector<std::string> notes_;
  DriveMap drives_;
  PathResolver resolver_{drives_};
};

TEST_F(PathResolverTest, ComponentsAreFoundWithoutRegardToCase) {
  Touch("games/Action/readme.txt");
  Touch("SUB");  // a file of the exact name, beside a directory that upper-cases to it
  Touch("sub/x");
  Touch("Mixed/a");
  Touch("mixed/b");
  Touch("EXACT/a");
  Touch("exact/b");
  Touch("file.txt");
  struct Case {
    const char* dos_dir;
    std::string host_dir;
  } cases[] = {
      {"D:\\GAMES\\ACTION", root_ + "/games/Action"},
      {"d:/games/action/", root_ + "/games/Action"},
      {"D:\\MIXED", root_ + "/Mixed"},  // the first host name in byte order
      {"D:\\EXACT", root_ + "/EXACT"},  // exact bytes win
      {"D:\\SUB", "error 3"},           // exact bytes win, and they name a file
      {"D:\\FILE.TXT", "error 3"},
      {"D:\\NONE\\DEEP", "error 3"},
      {"D:\\", root_},
      {"Q:\\", "error 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.dos_dir), c.host_dir) << c.dos_dir;
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("VORN_DRIVE_Q"), std::string::npos) << notes_[0];
}

TEST_F(PathResolverTest, ADriveMappedToAMissingDirectoryIsNotedOnce) {
  EXPECT_EQ(Resolve("E:\\"), "error 3");
  EXPECT_EQ(Resolve("E:\\GAMES"), "error 3");
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("not-mounted"), std::string::npos) << notes_[0];
}

TEST_F(PathResolverTest, APathIsGuessedAsItStandsUntilAnAttemptFailsThere) {
  Touch("games/files.bbs");
  DosPath path = NormalizeDosName("D:\\GAMES\\FILES.BBS", drives_.current());
  std::vector<std::string> tried;
  std::string host_dir;
  auto attempt = [&](const std::string& dir) {
    tried.push_back(dir);
    return ::access((dir + "/files.bbs").c_str(), F_OK) == 0;
  };
  ASSERT_EQ(resolver_.InDirectory(path, 1, &host_dir, attempt), kDosOk);
  EXPECT_EQ(tried, (std::vector<std::string>{root_ + "/GAMES", root_ + "/games"}));
  EXPECT_EQ(host_dir, root_ + "/games");

  // Known now: tried there at once.
  tried.clear();
  ASSERT_EQ(resolver_.InDirectory(path, 1, &host_dir, attempt), kDosOk);
  EXPECT_EQ(tried, (std::vector<std::string>{root_ + "/games"}));

  // A directory that is not there at all is the directory's error.
  path = NormalizeDosName("D:\\NONE\\FILES.BBS", drives_.current());
  EXPECT_EQ(resolver_.InDirectory(path, 1, &host_dir, attempt), kDosPathNotFound);
}

// Where a directory is located follows what was resolved or remembered
// since, however often it was located before.
TEST_F(PathResolverTest, ALocatedDirectoryFollowsWhatIsResolvedSince) {
  Touch("games/files.bbs");
  Touch("TOOLS/files.bbs");
  const DosPath games = NormalizeDosName("D:\\GAMES\\FILES.BBS", drives_.current());
  const DosPath tools = NormalizeDosName("D:\\TOOLS\\FILES.BBS", drives_.current());
  auto locate = [&](const DosPath& path) {
    std::string host_dir;
    bool sure = true;
    EXPECT_EQ(resolver_.LocateDirectory(path, 1, &host_dir, &sure), kDosOk);
    return host_dir + (sure ? " sure" : " guessed");
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(locate(games), root_ + "/GAMES guessed");
    EXPECT_EQ(locate(tools), root_ + "/TOOLS guessed");
  }
  std::string host_dir;
  ASSERT_EQ(resolver_.ResolveDirectory(games, 1, &host_dir), kDosOk);
  EXPECT_EQ(locate(games), root_ + "/games sure");
  // Found where it was guessed, it is known there.
  ASSERT_EQ(resolver_.InDirectory(tools, 1, &host_dir, [](const std::string&) { return true; }),
            kDosOk);
  EXPECT_EQ(locate(tools), root_ + "/TOOLS sure");
}

TEST_F(PathResolverTest, NamesAreReadAgainOnceTheDirectoryChanged) {
  Touch("list/a1.bbs");
  EXPECT_EQ(Find(root_ + "/list", "A1.BBS"), "a1.bbs");
  EXPECT_EQ(Find(root_ + "/list", "A2.BBS"), "error 2");
  Touch("list/a2.bbs");
  Changed("list");
  EXPECT_EQ(Find(root_ + "/list", "A2.BBS"), "a2.bbs");
  // Our own creation is added without a reading.
  Touch("list/A3.BBS");
  resolver_.AddCreatedName(root_ + "/list", "A3.BBS");
  EXPECT_EQ(Find(root_ + "/list", "A3.BBS"), "A3.BBS");
  EXPECT_EQ(Find(root_ + "/gone", "A1.BBS"), "error 3");
}

TEST_F(PathResolverTest, LookupsAcrossMoreDirectoriesThanListingsAreKept) {
  for (int i = 0; i < 20; ++i) Touch("dir" + std::to_string(i) + "/files" + std::to_string(i));
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      std::string dir = Resolve("D:\\DIR" + std::to_string(i));
      ASSERT_EQ(dir, root_ + "/dir" + std::to_string(i));
      EXPECT_EQ(Find(dir, "FILES" + std::to_string(i)), "files" + std::to_string(i));
      EXPECT_EQ(Find(dir, "NONE"), "error 2");
    }
  }
}

// A listing is the lookup of its subdirectories: what it showed is where
// they are, for every resolver sharing its table, with no reading of the
// parent. Here the host renames them after the listing, so an answer that
// came from a reading would show the new names.
TEST_F(PathResolverTest, SubdirectoriesSpeltOtherwiseAreResolvedFromTheirListing) {
  Touch("games/action/a");
  Touch("TOOLS/a");
  auto entry = [](const char* name, const char* host_name, uint8_t attributes) {
    DirEntry e;
    e.name = name;
    e.host_name = host_name;
    e.attributes = attributes;
    return e;
  };
  const DosPath root = NormalizeDosName("D:\\", drives_.current());
  resolver_.NoteListing(root, 0,
                        {entry("GAMES", "games", kAttrDirectory),
                         entry("TOOLS", "TOOLS", kAttrDirectory), entry("README", "readme", 0)});
  const DosPath games = NormalizeDosName("D:\\GAMES", drives_.current());
  resolver_.NoteListing(games, 1, {entry("ACTION", "action", kAttrDirectory)});
  fs::rename(dir_.path() / "games", dir_.path() / "Games");
  fs::rename(dir_.path() / "TOOLS", dir_.path() / "tools");
  Touch("readme/a");

  PathResolver other(drives_);
  other.ShareSpellings(resolver_.spellings());
  std::string host_dir;
  for (PathResolver* resolver : {&resolver_, &other}) {
    DosPath path = NormalizeDosName("D:\\GAMES\\ACTION", drives_.current());
    ASSERT_EQ(resolver->ResolveDirectory(path, 2, &host_dir), kDosOk);
    EXPECT_EQ(host_dir, root_ + "/games/action");
  }
  // One spelt as its DOS name, and a file, were left to the lookup.
  EXPECT_EQ(Resolve("D:\\TOOLS"), root_ + "/tools");
  EXPECT_EQ(Resolve("D:\\README"), root_ + "/readme");
}

}  // namespace
}  // namespace vorn
