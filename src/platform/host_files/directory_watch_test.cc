#include "platform/host_files/directory_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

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

// Every change to a watched directory's names is told once, our own
// expected creations excepted.
TEST(DirectoryWatchTest, TellsOfEveryChangeButOurOwnCreations) {
  SKIP_UNLESS_WATCHABLE();
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
  } cases[] = {
      {"a file made", [](const fs::path& dir) { WriteHostFile(dir / "new.bbs", ""); }},
      {"a file removed", [](const fs::path& dir) { fs::remove(dir / "OLD.BBS"); }},
      {"a file renamed", [](const fs::path& dir) { fs::rename(dir / "OLD.BBS", dir / "old.bbs"); }},
      {"a file moved in",
       [](const fs::path& dir) { fs::rename(dir / ".." / "OUTSIDE", dir / "IN.BBS"); }},
      {"a directory made", [](const fs::path& dir) { fs::create_directory(dir / "SUB"); }},
  };
  for (const Case& c : cases) {
    TempDir temp;
    const fs::path dir = temp.path() / "LISTS";
    WriteHostFile(dir / "OLD.BBS", "");
    WriteHostFile(temp.path() / "OUTSIDE", "");
    DirectoryWatch watch;
    const int id = watch.Add(dir.string());
    ASSERT_GE(id, 0) << c.name;
    EXPECT_TRUE(watch.Look().empty()) << c.name;

    watch.ExpectCreation(id, "A0.BBS");
    WriteHostFile(dir / "A0.BBS", "");
    EXPECT_TRUE(watch.Look().empty()) << c.name;

    c.change(dir);
    EXPECT_EQ(watch.Look(), std::vector<int>{id}) << c.name;
    EXPECT_TRUE(watch.Look().empty()) << c.name;
    EXPECT_TRUE(watch.Holds(id)) << c.name;
  }
}

// Expected creations are matched by name and in order: another program's
// file of another name made between them is a change all the same.
TEST(DirectoryWatchTest, AnotherFileAmongOurCreationsIsAChange) {
  SKIP_UNLESS_WATCHABLE();
  TempDir temp;
  DirectoryWatch watch;
  const int id = watch.Add(temp.str());
  ASSERT_GE(id, 0);
  watch.ExpectCreation(id, "A0.BBS");
  watch.ExpectCreation(id, "A1.BBS");
  WriteHostFile(temp.path() / "A0.BBS", "");
  WriteHostFile(temp.path() / "a1.bbs", "");
  EXPECT_EQ(watch.Look(), std::vector<int>{id});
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
  std::vector<int> changed = watch.Look();
  EXPECT_NE(std::find(changed.begin(), changed.end(), gone), changed.end());
  EXPECT_NE(std::find(changed.begin(), changed.end(), moved), changed.end());
  EXPECT_FALSE(watch.Holds(gone));
  EXPECT_FALSE(watch.Holds(moved));

  // Removed by us, a watch tells nothing more.
  const int again = watch.Add((temp.path() / "elsewhere").string());
  ASSERT_GE(again, 0);
  watch.Remove(again);
  WriteHostFile(temp.path() / "elsewhere" / "X", "");
  EXPECT_TRUE(watch.Look().empty());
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
