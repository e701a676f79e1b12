/*
 * Runs the host calls on real files in a temporary directory that each test makes for itself. A
 * failure shows as a false result with errno set, so errno is looked at straight after the call
 * that failed, before another host call can change it.
 */
#include "platform/host_files/entry_calls.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "doubles/host_files.h"

namespace vorn {
namespace {

TEST(EntryCallsTest, ReadAtStopsAtTheEnd) {
  TempDir dir;
  WriteHostFile(dir.path() / "IMAGE.ISO", "0123456789");
  UniqueFd fd = OpenToRead(dir.path() / "IMAGE.ISO");
  ASSERT_TRUE(fd);
  char buffer[16] = {};
  size_t got = 0;
  // Four bytes remain from offset 6 of 10, so asking for 16 gives 4 and still succeeds. Offset 20
  // lies past the end: a success with 0 bytes.
  ASSERT_TRUE(ReadAt(fd.get(), 6, buffer, sizeof buffer, &got));
  EXPECT_EQ(std::string(buffer, got), "6789");
  ASSERT_TRUE(ReadAt(fd.get(), 20, buffer, sizeof buffer, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(OpenToRead(dir.path() / "MISSING"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(EntryCallsTest, KindsNamesAndRemoval) {
  TempDir dir;
  WriteHostFile(dir.path() / "a.zip", "PK");
  std::filesystem::create_directory(dir.path() / "Sub");
  EXPECT_TRUE(IsRegularFile(dir.path() / "a.zip"));
  EXPECT_FALSE(IsRegularFile(dir.path() / "Sub"));
  EXPECT_FALSE(IsRegularFile(dir.path() / "missing"));

  std::vector<std::string> names;
  ASSERT_TRUE(ReadNames(dir.path(), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Sub", "a.zip"}));
  EXPECT_FALSE(ReadNames(dir.path() / "missing", &names));

  EXPECT_FALSE(RemoveFile(dir.path() / "Sub"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(RemoveFile(dir.path() / "a.zip"));
  EXPECT_FALSE(IsRegularFile(dir.path() / "a.zip"));
}

TEST(EntryCallsTest, ExclusiveLockIsRefusedToASecondDescriptor) {
  TempDir dir;
  WriteHostFile(dir.path() / "FILECFG.PRO", "x");
  // Two separate opens are needed: both kinds of lock belong to the open file description, so they
  // conflict even within one process.
  UniqueFd first = OpenToRead(dir.path() / "FILECFG.PRO");
  UniqueFd second = OpenToRead(dir.path() / "FILECFG.PRO");
  ASSERT_TRUE(LockExclusive(first));
  EXPECT_FALSE(LockExclusive(second));
  EXPECT_EQ(errno, EWOULDBLOCK);
}

}  // namespace
}  // namespace vorn
