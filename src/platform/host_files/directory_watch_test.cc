#include "platform/host_files/directory_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "doubles/host_files.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Whether the temporary directories are on a file system that is watched
// (not on a network or overlay one, as some build machines keep them).
bool TempWatchable() {
  TempDir temp;
  return DirectoryWatch().Add(temp.str()) >= 0;
}

#define SKIP_UNLESS_WATCHABLE() \
  if (!TempWatchable()) GTEST_SKIP() << "temporary directories cannot be watched here"

// Every name a watched directory gains or loses is told once, in order,
// ours as anyone else's.
TEST(DirectoryWatchTest, TellsEachNameGainedOrLost) {
  SKIP_UNLESS_WATCHABLE();
  using Change = std::pair<bool, std::string>;  // added, name
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::vector<Change> told;
  } cases[] = {
      {"a file made",
       [](const fs::path& dir) { WriteHostFile(dir / "new.bbs", ""); },
       {{true, "new.bbs"}}},
      {"a file removed",
       [](const fs::path& dir) { fs::remove(dir / "OLD.BBS"); },
       {{false, "OLD.BBS"}}},
      {"a file renamed",
       [](const fs::path& dir) { fs::rename(dir / "OLD.BBS", dir / "old.bbs"); },
       {{false, "OLD.BBS"}, {true, "old.bbs"}}},
      {"a file moved in",
       [](const fs::path& dir) { fs::rename(dir / ".." / "OUTSIDE", dir / "IN.BBS"); },
       {{true, "IN.BBS"}}},
      {"a directory made",
       [](const fs::path& dir) { fs::create_directory(dir / "SUB"); },
       {{true, "SUB"}}},
  };
  for (const Case& c : cases) {
    TempDir temp;
    const fs::path dir = temp.path() / "LISTS";
    WriteHostFile(dir / "OLD.BBS", "");
    WriteHostFile(temp.path() / "OUTSIDE", "");
    DirectoryWatch watch;
    const int id = watch.Add(dir.string());
    ASSERT_GE(id, 0) << c.name;
    std::vector<DirectoryWatch::NameChange> names;
    EXPECT_TRUE(watch.Look(&names).empty()) << c.name;
    EXPECT_TRUE(names.empty()) << c.name;

    c.change(dir);
    EXPECT_TRUE(watch.Look(&names).empty()) << c.name;
    std::vector<Change> told;
    for (const auto& change : names) {
      EXPECT_EQ(change.id, id) << c.name;
      told.emplace_back(change.added, change.name);
    }
    EXPECT_EQ(told, c.told) << c.name;
    names.clear();
    EXPECT_TRUE(watch.Look(&names).empty()) << c.name;
    EXPECT_TRUE(names.empty()) << c.name;
    EXPECT_TRUE(watch.Holds(id)) << c.name;
  }
}

// A directory that goes, or is moved away, ends its watch; one reached again
// under another path is not watched twice.
TEST(DirectoryWatchTest, ADirectoryGoneOrMovedEndsItsWatch) {
  SKIP_UNLESS_WATCHABLE();
  TempDir temp;
  fs::create_directories(temp.path() / "gone");
  fs::create_directories(temp.path() / "moved");
  DirectoryWatch watch;
  const int gone = watch.Add((temp.path() / "gone").string());
  const int moved = watch.Add((temp.path() / "moved").string());
  ASSERT_GE(gone, 0);
  ASSERT_GE(moved, 0);
  EXPECT_EQ(watch.Add((temp.path() / "moved" / ".").string()), -1);

  fs::remove(temp.path() / "gone");
  fs::rename(temp.path() / "moved", temp.path() / "elsewhere");
  std::vector<DirectoryWatch::NameChange> names;
  std::vector<int> changed = watch.Look(&names);
  EXPECT_NE(std::find(changed.begin(), changed.end(), gone), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), moved), changed.end());
  EXPECT_FALSE(watch.Holds(gone));
  EXPECT_FALSE(watch.Holds(moved));

  // Removed by us, a watch tells nothing more.
  const int again = watch.Add((temp.path() / "elsewhere").string());
  ASSERT_GE(again, 0);
  watch.Remove(again);
  WriteHostFile(temp.path() / "elsewhere" / "X", "");
  names.clear();
  EXPECT_TRUE(watch.Look(&names).empty());
  EXPECT_TRUE(names.empty());
}

TEST(DirectoryWatchTest, WhatCannotBeWatchedIsRefused) {
  DirectoryWatch watch;
  EXPECT_EQ(watch.Add("/proc"), -1);  // changed by the kernel, unseen
  TempDir temp;
  EXPECT_EQ(watch.Add((temp.path() / "missing").string()), -1);
  WriteHostFile(temp.path() / "FILE", "");
  EXPECT_EQ(watch.Add((temp.path() / "FILE").string()), -1);
}

}  // namespace
}  // namespace vorn
