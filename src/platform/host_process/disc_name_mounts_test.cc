#include "platform/host_process/disc_name_mounts.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/statfs.h>

#include "doubles/host_files.h"

namespace vorn {
namespace {

// The mount table is read only where a drive may lie on a mount that shows
// other disc names: not for drives on a plain disk, but for one whose file
// system cannot be told (here a path that is missing).
TEST(MountTableForDiscNamesTest, ReadOnlyWhereAMountMayShowOtherNames) {
  TempDir dir;
  const std::string path = dir.path().string();
  struct statfs info;
  ASSERT_EQ(statfs(path.c_str(), &info), 0);
  if (info.f_type == ISOFS_SUPER_MAGIC || static_cast<long>(info.f_type) == 0x65735546) {
    GTEST_SKIP() << "the test's directory is on a disc or FUSE mount";
  }
  EXPECT_TRUE(MountTableForDiscNames({{'C', path}, {'D', path + "/"}}).empty());
  EXPECT_TRUE(MountTableForDiscNames({}).empty());
  EXPECT_FALSE(MountTableForDiscNames({{'C', path}, {'D', path + "/missing"}}).empty());
}

}  // namespace
}  // namespace vorn
