#include "control/run_drives.h"

#include <gtest/gtest.h>

#include "doubles/host_files.h"

namespace vorn {
namespace {

TEST(RunDrivesTest, ADriveOnAMountWithLongNamesGetsANote) {
  TempDir dir;
  const std::string root = dir.str();
  for (const char* sub : {"rock/GAMES", "short", "fuse", "bbs"}) {
    std::filesystem::create_directories(root + "/" + sub);
  }
  WriteHostFile(root + "/rock/disc.iso", "");
  const std::string mountinfo =
      "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "2 1 7:0 / " +
      root +
      "/rock ro - iso9660 /dev/loop0 ro,nojoliet\n"
      "3 1 7:1 / " +
      root +
      "/short ro - iso9660 /dev/loop1 ro,norock,check=s\n"
      "4 1 0:9 / " +
      root + "/fuse rw - fuse.fuseiso fuseiso rw\n";
  const std::map<char, std::string> drives = {
      {'C', root + "/bbs"},     {'D', root + "/rock/GAMES/"},   {'E', root + "/short"},
      {'F', root + "/fuse"},    {'G', root + "/rock/disc.iso"},  // an image is read as DOS reads it
      {'H', root + "/missing"},
  };
  std::vector<std::string> notes = DiscNameNotes(drives, ParseMountTable(mountinfo));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].rfind("drive D: (" + root + "/rock/GAMES/) is on the iso9660 mount at " +
                               root + "/rock, which",
                           0),
            0u)
      << notes[0];
  EXPECT_NE(notes[0].find("VORN_DRIVE_D="), std::string::npos);
  EXPECT_NE(notes[0].find("norock,nojoliet"), std::string::npos);
  EXPECT_EQ(notes[1].rfind("drive F:", 0), 0u) << notes[1];
  // fuseiso takes no options that would hide those names: the image is the way.
  EXPECT_NE(notes[1].find("VORN_DRIVE_F="), std::string::npos);
  EXPECT_EQ(notes[1].find("norock"), std::string::npos) << notes[1];
}

}  // namespace
}  // namespace vorn
