/*
 * Checks the parser of DOSBox mounts against whole texts and files, comparing the drives and the
 * notes exactly, their order included. One test reads a sample configuration from the source tree;
 * a table then tries a single line at a time, and the others cover sections, repeated letters, a
 * byte-order mark and reading errors. A line can yield a drive, a note, both or neither, so most
 * checks look at both lists. The wording of a note is part of what is tested: changing a message
 * in the parser means changing it here.
 */
#include "control/dosbox_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "doubles/host_files.h"

namespace vorn {
namespace {

using Kind = DosboxDriveKind;

// The sample file is found from `__FILE__`, so it must keep its place relative to this source; if
// the compiler was given a relative path, the working directory matters too. The expected drives
// stand in the order of their lines, C, E, D, F, not by letter. Drive F appears in both lists: its
// first image is mapped and its second is only noted.
TEST(DosboxConfigTest, ReadsTheDrivesOfASysopsConfiguration) {
  std::filesystem::path conf =
      std::filesystem::path(__FILE__).parent_path() / "../../tests/data/dosbox-sysop.conf";
  DosboxDrives drives;
  std::string why;
  ASSERT_TRUE(ReadDosboxConfig(conf.string(), "/home/sysop", &drives, &why)) << why;
  EXPECT_EQ(drives.drives, (std::vector<DosboxDrive>{
                               {'C', "/home/sysop/My BBS", Kind::kDirectory},
                               {'E', "/media/cdrom", Kind::kDirectory},
                               {'D', "/home/sysop/discs/hobbes-1995.iso", Kind::kImage},
                               {'F', "/home/sysop/discs/garbo-1.cue", Kind::kImage},
                           }));
  EXPECT_EQ(drives.notes,
            (std::vector<std::string>{
                "line 29 (imgmount f /home/sysop/discs/garbo-1.cue /home/sysop/discs/garbo-2.cue "
                "-t cdrom): drive F: only the first image is mapped, not "
                "/home/sysop/discs/garbo-2.cue",
                "line 31 (imgmount a /home/sysop/floppies/tools.img -t floppy): drive A: a floppy "
                "image is not mapped",
            }));
}

// Each row is a configuration of its own, so no row can take a letter from another. An empty note
// means that the line must leave no note at all, which separates lines that are no mount command,
// such as `rem mount d /srv`, from mounts that are turned down with a reason. A path like
// `~other/cd` counts as relative, since only a lone `~` or `~/` stands for the home directory.
TEST(DosboxConfigTest, TakesEachLineAsDosboxDoes) {
  struct Case {
    const char* line;
    std::vector<DosboxDrive> drives;
    const char* note;  // the note's text after "line 2 (...): ", or ""
  } cases[] = {
      {"mount c /srv/bbs", {{'C', "/srv/bbs", Kind::kDirectory}}, ""},
      {"MoUnT C: /srv/bbs -T DIR", {{'C', "/srv/bbs", Kind::kDirectory}}, ""},
      {"@mount d /srv/cd -t cdrom -label \"MY CD\" -usecd 0 -ioctl",
       {{'D', "/srv/cd", Kind::kDirectory}},
       ""},
      {"mount -label CD d /srv/cd -t cdrom", {{'D', "/srv/cd", Kind::kDirectory}}, ""},
      {"mount a /srv/floppy -t floppy", {{'A', "/srv/floppy", Kind::kDirectory}}, ""},
      {"mount d \"/srv/my discs/one\"", {{'D', "/srv/my discs/one", Kind::kDirectory}}, ""},
      {"mount d ~/cd", {{'D', "/home/op/cd", Kind::kDirectory}}, ""},
      {"mount d ~", {{'D', "/home/op", Kind::kDirectory}}, ""},
      {"mount d ~other/cd", {{'D', "/etc/dosbox/~other/cd", Kind::kDirectory}}, ""},
      {"mount d cd/one", {{'D', "/etc/dosbox/cd/one", Kind::kDirectory}}, ""},
      {"imgmount d one.iso -t iso -fs iso", {{'D', "/etc/dosbox/one.iso", Kind::kImage}}, ""},
      {"IMGMOUNT D \"/srv/a b.cue\" -T CDROM", {{'D', "/srv/a b.cue", Kind::kImage}}, ""},
      {"imgmount d /a.iso /b.iso -t iso",
       {{'D', "/a.iso", Kind::kImage}},
       "drive D: only the first image is mapped, not /b.iso"},
      {"imgmount c /disk.img -size 512,63,16,142", {}, "drive C: a hard-disk image is not mapped"},
      {"imgmount c /disk.img -t hdd", {}, "drive C: a hard-disk image is not mapped"},
      {"imgmount a /f.img -t floppy", {}, "drive A: a floppy image is not mapped"},
      {"imgmount 2 /disk.img -t hdd", {}, "no drive letter, not mapped"},
      {"mount d /srv -t overlay", {}, "drive D: type overlay is not mapped"},
      {"mount z /srv", {}, "drive Z: is DOSBox's own, not mapped"},
      {"mount d", {}, "no path, not mapped"},
      {"mount -u d", {}, "an unmount is not followed"},
      {"mount", {}, ""},
      {"mounter d /srv", {}, ""},
      {"rem mount d /srv", {}, ""},
  };
  for (const Case& c : cases) {
    std::string text = std::string("[autoexec]\n") + c.line + "\r\n";
    DosboxDrives drives = ParseDosboxConfig(text, "/etc/dosbox", "/home/op");
    EXPECT_EQ(drives.drives, c.drives) << c.line;
    std::string note =
        std::string(c.note).empty() ? "" : "line 2 (" + std::string(c.line) + "): " + c.note;
    EXPECT_EQ(drives.notes, note.empty() ? std::vector<std::string>{} : std::vector{note})
        << c.line;
  }
}

TEST(DosboxConfigTest, OnlyTheAutoexecSectionAndTheFirstMountOfALetterCount) {
  DosboxDrives drives = ParseDosboxConfig(
      "mount x /before\n"
      "[sdl]\n"
      "mount y /sdl\n"
      "[AutoExec]\n"
      "# mount d /comment\n"
      "  % mount d /comment\n"
      "imgmount a /f.img -t floppy\n"
      "mount a /floppy\n"
      "mount d /first\n"
      "MOUNT D /second -t cdrom\n"
      "[serial]\n"
      "mount e /after\n",
      "", "/home/op");
  EXPECT_EQ(drives.drives, (std::vector<DosboxDrive>{{'D', "/first", Kind::kDirectory}}));
  EXPECT_EQ(drives.notes,
            (std::vector<std::string>{
                "line 7 (imgmount a /f.img -t floppy): drive A: a floppy image is not mapped",
                "line 8 (mount a /floppy): drive A: is mounted already in line 7, not mapped",
                "line 10 (MOUNT D /second -t cdrom): drive D: is mounted already in line 9, not "
                "mapped",
            }));
}

// Saved by an editor that puts a UTF-8 byte-order mark first: the first
// line is read as it would be without one.
TEST(DosboxConfigTest, AByteOrderMarkBeforeTheFirstLineIsPassedBy) {
  const std::string kMark = "\xEF\xBB\xBF";
  // The mark is tried before a section header, a comment and an empty line, because a parser that
  // cleared it just for headers would pass the first text alone.
  for (const std::string& text : {kMark + "[autoexec]\r\nmount d /cd\r\n",
                                  kMark + "# sysop's setup\n[autoexec]\nmount d /cd\n",
                                  kMark + "\n[autoexec]\nmount d /cd\n"}) {
    EXPECT_EQ(ParseDosboxConfig(text, "/conf", "/home/op").drives,
              (std::vector<DosboxDrive>{{'D', "/cd", Kind::kDirectory}}))
        << text;
  }
  // Only at the start: elsewhere it is a byte of the line.
  EXPECT_TRUE(ParseDosboxConfig("\n" + kMark + "[autoexec]\nmount d /cd\n", "/conf", "/home/op")
                  .drives.empty());
}

// The two messages are the system's texts for ENOENT and EISDIR, so the test relies on the
// platform's wording. A directory has to be reported as an error and not be taken for an empty
// configuration.
TEST(DosboxConfigTest, AConfigurationThatCannotBeReadSaysWhy) {
  TempDir dir;
  DosboxDrives drives;
  std::string why;
  EXPECT_FALSE(ReadDosboxConfig(dir.str() + "/none.conf", "/home/op", &drives, &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(ReadDosboxConfig(dir.str(), "/home/op", &drives, &why));
  EXPECT_EQ(why, "Is a directory");

  // A relative path is taken from the file's own directory.
  WriteHostFile(dir.path() / "dosbox.conf", "[autoexec]\nmount d cd\n");
  ASSERT_TRUE(ReadDosboxConfig(dir.str() + "/dosbox.conf", "/home/op", &drives, &why));
  EXPECT_EQ(drives.drives, (std::vector<DosboxDrive>{{'D', dir.str() + "/cd", Kind::kDirectory}}));
}

}  // namespace
}  // namespace vorn
