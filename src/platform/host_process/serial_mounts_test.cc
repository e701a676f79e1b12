#include "platform/host_process/serial_mounts.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

constexpr std::string_view kMounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "46 22 0:41 / /srv/cds/disc\\0401 rw,nosuid,nodev - fuse.fuseiso fuseiso rw,user_id=0\n"
    "47 22 0:42 / /srv/nas rw,relatime shared:7 master:2 - fuse.sshfs host:/ rw\n";

TEST(SerialMountsTest, TellsTheDrivesThatHoldOrLieInSuchAMount) {
  struct Case {
    const char* host_dir;
    bool serial;
  } cases[] = {
      {"/srv/cds/disc 1", true},        // the mount itself, its blank unescaped
      {"/srv/cds/disc 1/GAMES", true},  // inside it
      {"/srv/cds", true},               // holding it
      {"/srv/cds/", true},
      {"/", true},
      {"/srv/cds/disc 10", false},  // a neighbour whose name begins alike
      {"/srv/nas", false},          // a FUSE server that takes parallel requests
      {"/home", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasSerialMount(ParseMountTable(kMounts), c.host_dir), c.serial) << c.host_dir;
  }
  EXPECT_FALSE(HasSerialMount(ParseMountTable("garbage\n\n1 2 3\n"), "/"));
}

}  // namespace
}  // namespace vorn
