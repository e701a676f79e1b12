#include "control/run_drives.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "doubles/host_files.h"
#include "doubles/string_notes.h"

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

// --dosbox-conf without a file: the newest configuration in ~/.dosbox, a
// test directory standing in for the home.
TEST(RunDrivesTest, WithoutAFileDosboxsOwnConfigurationIsTaken) {
  TempDir home;
  const std::string saved = ::getenv("HOME") == nullptr ? "" : ::getenv("HOME");
  ::setenv("HOME", home.str().c_str(), 1);
  ::unsetenv("VORN_DOSBOX_CONF");
  std::map<char, std::string> drives;
  StringNotes none;
  EXPECT_FALSE(RunDrives("", true, none, &drives));
  std::filesystem::create_directories(home.str() + "/.dosbox");
  StringNotes empty;
  EXPECT_FALSE(RunDrives("", true, empty, &drives));
  WriteHostFile(home.str() + "/.dosbox/dosbox-0.74-2.conf", "[autoexec]\nmount c /old\n");
  WriteHostFile(home.str() + "/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c /bbs\n");
  StringNotes found;
  EXPECT_TRUE(RunDrives("", true, found, &drives));
  // A file given wins.
  WriteHostFile(home.str() + "/given.conf", "[autoexec]\nmount c /given\n");
  StringNotes given;
  std::map<char, std::string> given_drives;
  EXPECT_TRUE(RunDrives(home.str() + "/given.conf", true, given, &given_drives));
  ::setenv("HOME", saved.c_str(), 1);

  ASSERT_EQ(none.lines.size(), 1u);
  EXPECT_EQ(none.lines[0],
            "--dosbox-conf without a file looks for DOSBox's configuration in ~/.dosbox, but it "
            "cannot be read (No such file or directory): nothing was imported");
  ASSERT_EQ(empty.lines.size(), 1u);
  EXPECT_EQ(empty.lines[0],
            "--dosbox-conf without a file looks for DOSBox's configuration in ~/.dosbox, but it "
            "holds no dosbox-*.conf: nothing was imported");
  EXPECT_EQ(found.lines, std::vector<std::string>{"DOSBox configuration " + home.str() +
                                                  "/.dosbox/dosbox-0.74-3.conf, the newest of "
                                                  "the 2 dosbox-*.conf in ~/.dosbox"});
  EXPECT_EQ(drives, (std::map<char, std::string>{{'C', "/bbs"}}));
  EXPECT_TRUE(given.lines.empty());
  EXPECT_EQ(given_drives, (std::map<char, std::string>{{'C', "/given"}}));
}

}  // namespace
}  // namespace vorn
