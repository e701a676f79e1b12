/*
 * Runs fixed mountinfo text through ParseMountTable and puts questions about the result to
 * MountHolding, HasMountOption and ShowsOtherDiscNames, so no real mount is needed. The first two
 * tests pin how a line is split and how a directory finds its mount. The third builds on both: it
 * judges the mount that holds each directory.
 */
#include "platform/host_process/mount_table.h"

#include <gtest/gtest.h>

#include "platform/host_process/disc_name_mounts.h"

namespace vorn {
namespace {

// Seven of the nine lines are well formed; the last two lack the lone "-" before the type and must
// be passed over. Some lines carry a shared tag and some none, so the type stands in no fixed
// column.
constexpr std::string_view kMounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 7:0 / /mnt/rock ro,relatime shared:9 - iso9660 /dev/loop0 ro,nojoliet,check=s,map=n\n"
    "31 22 7:1 / /mnt/joliet ro,relatime - iso9660 /dev/loop1 ro,norock,check=r,map=n\n"
    "32 22 7:2 / /mnt/plain\\040disc ro - iso9660 /dev/loop2 ro,norock,check=s,map=n\n"
    "33 22 7:3 / /mnt/both ro - iso9660 /dev/loop3 ro,norock,nojoliet\n"
    "34 22 0:41 / /mnt/fuse rw,nosuid - fuse.fuseiso fuseiso rw,user_id=0\n"
    "35 22 0:42 / /mnt/rock/inner rw - tmpfs tmpfs rw\n"
    "not a mount line\n"
    "36 22 0:43 / /mnt/broken rw no-separator\n";

TEST(MountTableTest, ReadsPointTypeAndSuperOptions) {
  std::vector<MountEntry> mounts = ParseMountTable(kMounts);
  ASSERT_EQ(mounts.size(), 7u);
  EXPECT_EQ(mounts[0].mount_point, "/");
  EXPECT_EQ(mounts[0].type, "ext4");
  EXPECT_EQ(mounts[3].mount_point, "/mnt/plain disc");
  EXPECT_EQ(mounts[3].options, "ro,norock,check=s,map=n");
  EXPECT_EQ(mounts[5].type, "fuse.fuseiso");
  EXPECT_TRUE(HasMountOption(mounts[3].options, "norock"));
  EXPECT_TRUE(HasMountOption(mounts[3].options, "map=n"));
  // An option matches whole or not at all: "nor" is only the beginning of "norock", and "check"
  // lacks its value.
  EXPECT_FALSE(HasMountOption(mounts[3].options, "nor"));
  EXPECT_FALSE(HasMountOption(mounts[3].options, "check"));
}

TEST(MountTableTest, TheDeepestMountHoldsADirectory) {
  std::vector<MountEntry> mounts = ParseMountTable(kMounts);
  struct Case {
    const char* dir;
    const char* point;
  } cases[] = {
      {"/mnt/rock", "/mnt/rock"},
      {"/mnt/rock/GAMES/", "/mnt/rock"},
      {"/mnt/rock/inner/x", "/mnt/rock/inner"},
      {"/mnt/rockets", "/"},
      {"/home", "/"},
  };
  // "/mnt/rockets" begins with the letters of "/mnt/rock" but does not lie below it, so "/" holds
  // it. A trailing slash on the directory changes nothing.
  for (const Case& c : cases) {
    const MountEntry* mount = MountHolding(mounts, c.dir);
    ASSERT_NE(mount, nullptr) << c.dir;
    EXPECT_EQ(mount->mount_point, c.point) << c.dir;
  }
  // An empty table has not even "/" to fall back on.
  EXPECT_EQ(MountHolding({}, "/mnt"), nullptr);
  // A second mount on the same point hides the first.
  std::vector<MountEntry> stacked = ParseMountTable(
      "1 0 8:1 / /cd ro - iso9660 /dev/sr0 ro\n2 1 8:2 / /cd rw - ext4 /dev/sda2 rw\n");
  EXPECT_EQ(MountHolding(stacked, "/cd")->type, "ext4");
}

TEST(MountTableTest, TellsTheMountsThatShowOtherNamesThanDos) {
  std::vector<MountEntry> mounts = ParseMountTable(kMounts);
  struct Case {
    const char* dir;
    bool other_names;
  } cases[] = {
      {"/mnt/rock/GAMES", true},   // Rock Ridge may be used
      {"/mnt/joliet", true},       // Rock Ridge off, Joliet on
      {"/mnt/plain disc", false},  // both off, as Linux shows norock,nojoliet
      {"/mnt/both/UTILS", false},  // both off, written out
      {"/mnt/fuse", true},         // fuseiso
      {"/mnt/rock/inner", false},  // another file system mounted inside
      {"/srv", false},
  };
  // "/srv" has no mount of its own and is judged by the ext4 root.
  for (const Case& c : cases) {
    const MountEntry* mount = MountHolding(mounts, c.dir);
    EXPECT_EQ(mount != nullptr && ShowsOtherDiscNames(*mount), c.other_names) << c.dir;
  }
}

}  // namespace
}  // namespace vorn
