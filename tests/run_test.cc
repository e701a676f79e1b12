// The whole run, as a process on real files: console bytes, FILECFG.PRO
// bytes, list files and exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "control/run_main.h"
#include "control/switches.h"
#include "datafiles/file_area_record.h"
#include "doubles/console_texts.h"
#include "doubles/disc_images.h"
#include "doubles/list_entries.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// Each test builds a small tree of real files, runs the program on it as a process, and compares
// what the run printed and left on disk. Lists and dated files go under cd, which the program
// reads as D:, and the results are read back from bbs, its C:. kWorkedList and kWorkedResult are
// the input and the expected list of one example that several tests share through
// MakeWorkedExample, and ExpectedRecord builds the record that goes with it. The program appends
// to FILECFG.PRO and to the lists, so a test that runs it more than once on one tree must either
// reset those files or count on the earlier bytes.
const std::vector<std::string> kWorkedList = {
    "GAMEPACK.ZIP  Twenty classic arcade games for DOS, with sound card and joystick support, VGA",
    "              | Needs a 386 or better and 4 MB of memory.",
    "README.TXT    Notes on this directory",
    "EMPTY.DAT",
    "NOFILE.ZIP    This file is not in the directory",
    "TINY.COM      x",
    "BIGDATA.ARJ   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 end",
};

// The name takes 12 columns, the size 8 and the date 8, so the text starts at column 36 and has 44
// columns. "Twenty ... with" is 41 characters and "sound" would make it 47, so it wraps. The
// unbroken word of BIGDATA.ARJ is cut after 44, at "r". A size of 0 leaves its field blank. The "|
// Needs" line of the source starts a line of its own instead of joining the text before it.
const std::vector<std::string> kWorkedResult = {
    "GAMEPACK.ZIP   123456 03/05/94 [00] Twenty classic arcade games for DOS, with",
    " +sound card and joystick support, VGA",
    " +Needs a 386 or better and 4 MB of memory.",
    "README.TXT            11/30/95 [00] Notes on this directory",
    "TINY.COM          512 07/04/03 [00] x",
    "BIGDATA.ARJ  ######## 12/31/96 [00] ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqr",
    " +stuvwxyz0123456789 end",
};

class RunTest : public CdAndBbsTest {
 protected:
  // Level 35, group 1, the root of D: as start directory. The directory's number and ".BBS" are
  // put behind the /N text, so the first list is C:\CDLIST\DISC0.BBS.
  ProcessResult RunDefault() { return Run({"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}); }

  // NOFILE.ZIP is listed but deliberately not made here; a file of that name would change the
  // expected list and the messages.
  void MakeWorkedExample(const std::string& dir) {
    tree_.WriteFile(dir + "/FILES.BBS", CrLf(kWorkedList));
    tree_.MakeFile(dir + "/GAMEPACK.ZIP", 123456, 1994, 3, 5);
    tree_.MakeFile(dir + "/README.TXT", 0, 1995, 11, 30);
    tree_.MakeFile(dir + "/TINY.COM", 512, 2003, 7, 4);
    // Nine digits do not fit the eight columns of the size, which is why the result shows ########
    // instead of a cut number.
    tree_.MakeFile(dir + "/BIGDATA.ARJ", 123456789, 1996, 12, 31);
    // The file exists, so its entry is left out for its missing description alone and not for a
    // missing file.
    tree_.MakeFile(dir + "/EMPTY.DAT", 10, 1990, 1, 1);
  }

  // Reads FILECFG.PRO anew at each call. A record just past the end comes back empty and fails its
  // comparison; an index further out makes substr throw std::out_of_range.
  std::string Record(size_t k) {
    return Config().substr(kFileAreaRecordSize * k, kFileAreaRecordSize);
  }
};

// The bytes of a record that holds these texts over a buffer that was zero.
std::string ExpectedRecord(const std::string& area, const std::string& list, const std::string& dir,
                           uint16_t level, uint8_t group) {
  // Starting from zeros means that every byte not set below is expected to be NUL, including the
  // ends of the three texts.
  std::string record(kFileAreaRecordSize, '\0');
  // Each replace swaps as many bytes as it puts in, so later offsets do not move. A text must stay
  // under 80 characters to keep a NUL before the next field.
  record.replace(0, area.size(), area);
  record.replace(80, list.size(), list);
  record.replace(160, dir.size(), dir);
  // The level is stored low byte first: 35 gives 23 00 in hexadecimal, 65535 gives FF FF.
  record[240] = static_cast<char>(level & 0xFF);
  record[241] = static_cast<char>(level >> 8);
  record[246] = 1;
  record[253] = static_cast<char>(group);
  // These three bytes are expected as blanks, not NULs, even over a zeroed buffer.
  record.replace(263, 3, "   ");
  return record;
}

// Compares all of the output, standard error included, so a changed word in any message fails
// here. Entries left out do not make the run a failure: the status stays 0.
TEST_F(RunTest, WorkedExample) {
  MakeWorkedExample("cd/GAMES");
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  // EMPTY.DAT and NOFILE.ZIP have no Filename text: the console names only entries that are
  // written.
  EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\GAMES\\") + Area("GAMES") +
                            Filename("GAMEPACK.ZIP") + Filename("README.TXT") +
                            Filename("TINY.COM") + Filename("BIGDATA.ARJ") + kListEnd + kDone);
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), CrLf(kWorkedResult));
  // Equality with a single record also proves that nothing was written behind it.
  EXPECT_EQ(Config(), ExpectedRecord("GAMES", "C:\\CDLIST\\DISC0.BBS", "D:\\GAMES\\", 35, 1));
  // What was left out, by cause, the file not found by name.
  EXPECT_EQ(result.err,
            "vorn: listed file D:\\GAMES\\NOFILE.ZIP is not in its directory: left out\n"
            "vorn: 1 area made, 4 entries written; 1 listed file not found and 1 entry without a "
            "description\n"
            "vorn: --describe keeps the entries without a description whose files are there, "
            "described from DESCRIPT.ION, FILE_ID.DIZ or DESC.SDI where they can be\n");
}

// Switches joined as batch files write them read as DOS read them: the same
// bytes, with a warning to put a blank between them.
TEST_F(RunTest, WorkedExampleWithJoinedSwitches) {
  MakeWorkedExample("cd/GAMES");
  for (std::string joined : {"/A35/G1", "/G1/A35"}) {
    // Both files are reset for each pass. Otherwise the second pass would find the first one's
    // import and could not give the bytes of a fresh run.
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    // In the first pass there is no list yet, so unlink fails, and its result is ignored.
    unlink(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
    ProcessResult result = Run({joined, "/PD:", "/NC:\\CDLIST\\DISC"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\GAMES\\") + Area("GAMES") +
                              Filename("GAMEPACK.ZIP") + Filename("README.TXT") +
                              Filename("TINY.COM") + Filename("BIGDATA.ARJ") + kListEnd + kDone);
    EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), CrLf(kWorkedResult));
    EXPECT_EQ(Config(), ExpectedRecord("GAMES", "C:\\CDLIST\\DISC0.BBS", "D:\\GAMES\\", 35, 1));
    // rfind with position 0 tries only the start of the text, so this asks that the warning be the
    // first thing on standard error.
    EXPECT_EQ(result.err.rfind("vorn: " + joined + " is read as ", 0), 0u) << result.err;
  }
}

TEST_F(RunTest, ContinuationLines) {
  // The heading is dropped because no entry stands above it. One leading bar is taken off a
  // continuation line, so "|| x" keeps a bar, while a plus sign is kept as text. A blank line
  // inside an entry becomes a bare " +". The line under NOFILE.ZIP goes with its entry, and
  // README.TXT, with no text of its own, takes its description from the line below.
  tree_.WriteFile("cd/GAMES/FILES.BBS",
                  CrLf({"   A heading above the first entry", "", "GAMEPACK.ZIP  Arcade games",
                        "   | more text", "   more text", "   || x", "   + x", "",
                        "   " + std::string(90, 'c'), "NOFILE.ZIP    absent",
                        "   not carried to another", "README.TXT", "   the text below its name"}));
  tree_.MakeFile("cd/GAMES/GAMEPACK.ZIP", 123456, 1994, 3, 5);
  tree_.MakeFile("cd/GAMES/README.TXT", 10, 1995, 11, 30);
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  // Each entry keeps its own lines; a long one wraps, its word too long for
  // a line cut and counted.
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"),
            CrLf({EntryLine("GAMEPACK.ZIP", "123456", "03/05/94", "Arcade games"), " +more text",
                  " +more text", " +| x", " ++ x", " +", " +" + std::string(78, 'c'),
                  " +" + std::string(12, 'c'),
                  EntryLine("README.TXT", "10", "11/30/95", "the text below its name")}));
  EXPECT_NE(result.err.find("1 word longer than a line (cut)"), std::string::npos) << result.err;
}

TEST_F(RunTest, LowerCaseCdAndLongDescription) {
  std::string description;
  // 77 words of six characters with their blank. Seven fit in 44 columns (41 characters, eight
  // would need 47), which makes 11 lines, just over the ten asked for below.
  for (int i = 0; i < 77; ++i) description += "word" + std::to_string(i % 10) + " ";
  tree_.WriteFile("cd/games/files.bbs", CrLf({"tiny.com      " + description}));
  // The directory, list and file are all lower case on disk; the list and the record must still
  // show upper-case names.
  tree_.MakeFile("cd/games/tiny.com", 7, 2001, 2, 3);
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  std::string list = tree_.ReadFile("bbs/CDLIST/DISC0.BBS");
  EXPECT_EQ(list.substr(0, kDescriptionAt), EntryStart("TINY.COM", "7", "02/03/01"));
  // More than ten lines of 44: nothing is dropped.
  std::string joined;
  size_t lines = 0;
  // Undoes the wrapping: the first line loses its fixed columns, each later one its " +", and a
  // blank replaces the one lost at each line end. The description ends in a blank too, so the two
  // texts can be compared whole.
  for (size_t at = 0; at < list.size(); ++lines) {
    size_t end = list.find("\r\n", at);
    std::string line = list.substr(at, end - at);
    joined += (lines == 0 ? line.substr(kDescriptionAt) : line.substr(2)) + " ";
    at = end + 2;
  }
  EXPECT_GT(lines, 10u);
  EXPECT_EQ(joined, description);
  // The length is given so that the NUL after the name is compared as well; without it the literal
  // would end there.
  EXPECT_EQ(Record(0).substr(0, 6), std::string("GAMES\0", 6));
}

// Numbers out of range wrap to the width of their field: level -1 is stored in 16 bits as 65535,
// group 257 in 8 bits as 1 and group -1 as 255.
TEST_F(RunTest, RecordRemainsAndNumbers) {
  tree_.WriteFile("cd/LONGNAME.123/FILES.BBS", "");
  tree_.WriteFile("cd/LONGNAME.123/AB/FILES.BBS", "");
  ProcessResult result = Run({"/A-1", "/G257", "/PD:", "/NC:\\CDLIST\\DISC"});
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(Config().size(), 2 * kFileAreaRecordSize);
  EXPECT_EQ(Record(0), ExpectedRecord("LONGNAME.123", "C:\\CDLIST\\DISC0.BBS", "D:\\LONGNAME.123\\",
                                      65535, 1));
  std::string second = Record(1);
  // The shorter name leaves the rest of the longer one behind its NUL.
  EXPECT_EQ(second.substr(0, 15), std::string("AB\0GNAME.123\0\0\0", 15));
  // No remains show here, because this path is longer than the one before it: 19 characters
  // against 16.
  EXPECT_EQ(second.substr(160, 20), std::string("D:\\LONGNAME.123\\AB\\\0", 20));
  EXPECT_EQ(static_cast<uint8_t>(second[240]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(second[241]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(second[253]), 1);
  // Both list files exist, empty: a list without lines still gets its area.
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), "");
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC1.BBS"), "");

  // Starting at LONGNAME.123 makes AB the only area, since the start directory is none itself. It
  // goes in as the third record, and under another /N prefix it is accepted without
  // --allow-reimport.
  ProcessResult group = Run({"/A1", "/G-1", "/PD:\\LONGNAME.123", "/NC:\\CDLIST\\G"});
  EXPECT_EQ(group.status, 0) << group.err;
  EXPECT_EQ(static_cast<uint8_t>(Record(2)[253]), 255);
}

TEST_F(RunTest, EmptyCommandLineGivesBannerAndUsage) {
  ProcessResult result = Run({});
  // A script that forgot a switch must not read success.
  EXPECT_EQ(result.status, 1);
  // The usage goes to standard output here, behind the banner.
  EXPECT_EQ(result.out, BannerText() + UsageText());
  EXPECT_EQ(Config(), "");
}

TEST_F(RunTest, StartDirectoryWithoutSubdirectories) {
  // The list at the root must not count, neither as an area nor against the message that no list
  // was found below D:\.
  tree_.WriteFile("cd/FILES.BBS", CrLf({"X.ZIP  the root is never an area"}));
  ProcessResult result = RunDefault();
  // Nothing imported: the console of any run, and a note with status 1.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("nothing was imported: no directory below D:\\ holds a list FILES.BBS"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, BannerText() + kGetting + kDone);
  EXPECT_EQ(Config(), "");
}

// A list's number belongs to the directory, not to the record. B has no list but still uses up
// number 1, so C, the second record, points to DISC2.BBS.
TEST_F(RunTest, DirectoryWithoutListLeavesANumberingGap) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  tree_.MakeDirectory("cd/B");
  tree_.WriteFile("cd/C/FILES.BBS", "");
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  // B gets its Processing text but neither an area nor a list end.
  EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\A\\") + Area("A") + kListEnd +
                            Processing("D:\\B\\") + Processing("D:\\C\\") + Area("C") + kListEnd +
                            kDone);
  EXPECT_TRUE(tree_.Exists("bbs/CDLIST/DISC0.BBS"));
  EXPECT_FALSE(tree_.Exists("bbs/CDLIST/DISC1.BBS"));
  EXPECT_TRUE(tree_.Exists("bbs/CDLIST/DISC2.BBS"));
  EXPECT_EQ(Record(1).substr(80, 20), std::string("C:\\CDLIST\\DISC2.BBS\0", 20));
}

TEST_F(RunTest, BreadthFirstOrder) {
  for (std::string dir : {"A", "B", "A/A1", "A/A1/X", "B/B1"}) {
    tree_.WriteFile("cd/" + dir + "/FILES.BBS", "");
  }
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> dirs;
  // Cuts the directory field at its first NUL, since older text may follow it in the buffer.
  for (size_t k = 0; k < 5; ++k)
    dirs.push_back(Record(k).substr(160, Record(k).find('\0', 160) - 160));
  // B\B1 comes before A\A1\X: a whole level is finished before the next one starts, where a
  // depth-first walk would go from A1 straight to X.
  EXPECT_EQ(dirs, (std::vector<std::string>{"D:\\A\\", "D:\\B\\", "D:\\A\\A1\\", "D:\\B\\B1\\",
                                            "D:\\A\\A1\\X\\"}));
}

// Asked for with --allow-reimport, a second run appends everything again;
// without it the second import is refused (safe_run_test.cc).
TEST_F(RunTest, SecondRunAppendsEverythingAgain) {
  MakeWorkedExample("cd/GAMES");
  ProcessResult first = RunDefault();
  ProcessResult second = Run({"--allow-reimport", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"});
  EXPECT_EQ(second.status, 0);
  // The console does not differ for a repeated import; only the files show it.
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(Config().size(), 2 * kFileAreaRecordSize);
  EXPECT_EQ(Record(0), Record(1));
  // Numbering starts again at 0 in each run, so the second run finds the same list file and adds
  // its lines behind the first ones.
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), CrLf(kWorkedResult) + CrLf(kWorkedResult));
}

TEST_F(RunTest, ExistingListEndingInCtrlZ) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"TINY.COM      x"}));
  tree_.MakeFile("cd/GAMES/TINY.COM", 512, 2003, 7, 4);
  // Ctrl-Z (0x1A) is the DOS end-of-file mark. All three must go before the new line is added, or
  // a DOS reader would stop in front of it.
  tree_.WriteFile("bbs/CDLIST/DISC0.BBS", "OLD LINE\r\n\x1a\x1a\x1a");
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"),
            "OLD LINE\r\n" + EntryLine("TINY.COM", "512", "07/04/03", "x") + "\r\n");
}

TEST_F(RunTest, NameFieldNeverLeavesItsDirectory) {
  tree_.WriteFile(
      "cd/GAMES/FILES.BBS",
      CrLf({"..\\SECRET.TXT the parent's file", "/SECRET.TXT   absolute", "C:SECRET.TXT  a drive",
            "..            the parent itself", "SUB           a directory", "OK.TXT        fine"}));
  // This file really exists in the parent directory, so its absence from the list shows that the
  // name was refused and not merely not found.
  tree_.MakeFile("cd/SECRET.TXT", 5, 1999, 1, 1);
  tree_.MakeFile("cd/GAMES/OK.TXT", 5, 1999, 1, 1);
  // SUB exists, but as a directory, and so is no file to list. Without a list of its own it adds
  // no area either.
  tree_.MakeDirectory("cd/GAMES/SUB");
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"),
            CrLf({EntryLine("OK.TXT", "5", "01/01/99", "fine")}));
}

TEST_F(RunTest, LinksBackIntoTheTreeAreCollectedOnce) {
  tree_.WriteFile("cd/FILES.BBS", CrLf({"ROOT.TXT      the start directory is never an area"}));
  tree_.MakeFile("cd/ROOT.TXT", 1, 1999, 1, 1);
  tree_.WriteFile("cd/A/FILES.BBS", "");
  // UP leads to the start directory and SELF to A itself. Followed as new directories, they would
  // give endless paths such as A\UP\A\UP.
  ASSERT_EQ(symlink("..", tree_.Path("cd/A/UP").c_str()), 0);
  ASSERT_EQ(symlink(".", tree_.Path("cd/A/SELF").c_str()), 0);
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0) << result.err;
  // The links get no Processing text at all: they are dropped before they are numbered.
  EXPECT_EQ(result.out,
            BannerText() + kGetting + Processing("D:\\A\\") + Area("A") + kListEnd + kDone);
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

// On a FUSE mount a directory's entry number is no inode number, so each
// subdirectory's identity is asked of the medium, and a link's of where it
// leads: the two must agree for a directory reached again through a link.
TEST_F(RunTest, LinksOnAFuseMountAreCollectedOnce) {
  REQUIRE_GENISOIMAGE();
  tree_.WriteFile("src/A/FILES.BBS", CrLf({"A.TXT         a file"}));
  tree_.MakeFile("src/A/A.TXT", 1, 1999, 1, 1);
  tree_.WriteFile("src/A/SUB/FILES.BBS", "");
  // B is a second name for A. The expected console below has A only, so the link must not be
  // collected beside the directory it leads to.
  ASSERT_EQ(symlink("A", tree_.Path("src/B").c_str()), 0);
  ASSERT_EQ(symlink("..", tree_.Path("src/A/UP").c_str()), 0);
  ASSERT_EQ(symlink("../A/SUB", tree_.Path("src/A/SUB/SELF").c_str()), 0);
  // -r writes Rock Ridge data, which is what lets an ISO 9660 image carry symbolic links.
  ASSERT_TRUE(MakeIsoImage(tree_.Path("src"), tree_.Path("disc.iso"), "-r"));
  tree_.MakeDirectory("mnt");
  // An empty string means mounted; otherwise it is the reason, and the test is skipped, because a
  // host without a working FUSE says nothing about the program.
  if (std::string why = MountWithFuseiso(tree_.Path("disc.iso"), tree_.Path("mnt")); !why.empty()) {
    GTEST_SKIP() << why;
  }
  // D: must point at the mount before the run starts; the src tree itself is never read by the
  // program.
  options_.env["VORN_DRIVE_D"] = tree_.Path("mnt");
  ProcessResult mounted = RunDefault();
  // Unmounted before the results are checked, so the mount does not outlive a failed check.
  EXPECT_TRUE(UnmountFuse(tree_.Path("mnt")));
  EXPECT_EQ(mounted.status, 0) << mounted.err;
  EXPECT_EQ(mounted.out, BannerText() + kGetting + Processing("D:\\A\\") + Area("A") +
                             Filename("A.TXT") + kListEnd + Processing("D:\\A\\SUB\\") +
                             Area("SUB") + kListEnd + kDone);
  EXPECT_EQ(Config().size(), 2 * kFileAreaRecordSize);
}

// The notes on NOFILE.ZIP and EMPTY.DAT must stay out of standard output. EMPTY is made after
// GAMES but comes first: the order is by name.
TEST_F(RunTest, StandardOutputHoldsOnlyConsoleBytes) {
  MakeWorkedExample("cd/GAMES");
  tree_.MakeDirectory("cd/EMPTY");
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\EMPTY\\") +
                            Processing("D:\\GAMES\\") + Area("GAMES") + Filename("GAMEPACK.ZIP") +
                            Filename("README.TXT") + Filename("TINY.COM") +
                            Filename("BIGDATA.ARJ") + kListEnd + kDone);
}

TEST_F(RunTest, BadStartColumnTouchesNoFile) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  struct Case {
    std::string column;
    std::string message;
  };
  // 0 and 481 are the nearest values outside the range on either side; X is no number at all.
  for (const Case& c : std::vector<Case>{{"/C0", "the start column /C0 is outside 1 to 480"},
                                         {"/C481", "the start column /C481 is outside 1 to 480"},
                                         {"/CX", "the /C value X is not a number"}}) {
    ProcessResult result = Run({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC", c.column});
    EXPECT_EQ(result.status, 1) << c.column;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The column is checked before the search for directories is announced.
    EXPECT_EQ(result.out.find("Getting"), std::string::npos);
  }
  // Checked once for all three runs, since nothing is reset between them.
  EXPECT_EQ(Config(), "");
  EXPECT_FALSE(tree_.Exists("bbs/CDLIST/DISC0.BBS"));
}

TEST_F(RunTest, DeepDirectoryIsLeftOutAndNamed) {
  // D:\ + four components of 12 characters and one of 7, with their
  // backslashes, is 63 characters: still collected.
  std::string fits = "cd";
  for (int i = 0; i < 4; ++i) fits += "/DIR" + std::to_string(i) + "ABCD.EFG";
  fits += "/ABCDEFG";
  // Its path just fits, but with FILES.BBS it is 63 + 9 = 72 characters, over the 65 allowed for a
  // file name. The directory is therefore processed without becoming an area.
  tree_.WriteFile(fits + "/FILES.BBS", "");
  tree_.WriteFile(fits + "/TOODEEP/FILES.BBS", "");
  // BELOW is never reached, because its parent is left out. That is why the summary counts one
  // directory and not two.
  tree_.WriteFile(fits + "/TOODEEP/BELOW/FILES.BBS", "");
  ProcessResult result = RunDefault();
  // Completed, but with directories left out.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("TOODEEP"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("TOODEEP"), std::string::npos);
  EXPECT_EQ(result.out.find("BELOW"), std::string::npos);
  EXPECT_NE(result.out.find("\\DIR3ABCD.EFG\\ABCDEFG\\\r"), std::string::npos);
  // Its list file's name would not fit 65 characters: not opened under a cut name.
  EXPECT_NE(result.err.find("ABCDEFG\\FILES.BBS is longer than 65"), std::string::npos);
  EXPECT_EQ(Config(), "");
  // The summary names both limits.
  EXPECT_NE(result.err.find("left out: 1 directory with a path over 63 characters and 1 "
                            "directory whose list name is over 65 characters"),
            std::string::npos)
      << result.err;
}

TEST_F(RunTest, ListFileNameTooLongEndsBeforeItsRecord) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  std::string prefix = "C:\\CDLIST\\" + std::string(52, 'P');  // 62 + "0.BBS" = 67
  tree_.MakeDirectory("bbs/CDLIST");
  ProcessResult result = Run({"/A1", "/G1", "/PD:", "/N" + prefix});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("65"), std::string::npos) << result.err;
  EXPECT_EQ(Config(), "");
}

TEST_F(RunTest, ListFileNameBeyondEightThreeEndsBeforeItsRecord) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  // DISCLIST0.BBS would be cut to DISCLIST.BBS by DOS, and shared.
  ProcessResult result = Run({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISCLIST"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("8.3"), std::string::npos) << result.err;
  EXPECT_EQ(Config(), "");
  // The host could hold this name; it must not be created all the same.
  EXPECT_FALSE(tree_.Exists("bbs/CDLIST/DISCLIST0.BBS"));
}

TEST_F(RunTest, FileFailuresEndTheRunWithTheirNumber) {
  MakeWorkedExample("cd/GAMES");

  tree_.WriteFile("bbs/FILECFG.PRO", "");
  std::string config = tree_.Path("bbs/FILECFG.PRO");
  unlink(config.c_str());
  ProcessResult missing = RunDefault();
  // The exit status is 2 although the message carries the number 54, so the two cannot be derived
  // from each other.
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("The creation of FILECFG.PRO"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("54 - No Create Attribute"), std::string::npos);
  EXPECT_EQ(missing.out.find("Done!!!"), std::string::npos);
  // The failed run must not leave a new FILECFG.PRO behind.
  EXPECT_FALSE(tree_.Exists("bbs/FILECFG.PRO"));

  // Root ignores permission bits: a directory in the file's place refuses
  // to be opened for writing the same way.
  tree_.MakeDirectory("bbs/FILECFG.PRO");
  ProcessResult read_only = RunDefault();
  EXPECT_EQ(read_only.status, 5);
  EXPECT_NE(read_only.err.find("Error: 5 - Access Denied"), std::string::npos) << read_only.err;
  EXPECT_NE(read_only.err.find("Cause: FILECFG.PRO File could not be opened"), std::string::npos);
}

// The list directory is checked before the record is written, so the failure leaves no record that
// points to a list which cannot exist.
TEST_F(RunTest, MissingListDirectory) {
  MakeWorkedExample("cd/GAMES");
  ProcessResult result = Run({"/A1", "/G1", "/PD:", "/NC:\\NOWHERE\\DISC"});
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(result.err.find("Error: 3 - Path Not Found"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("/N directory C:\\NOWHERE\\ does not exist"), std::string::npos)
      << result.err;
  // Seen at the first area, before its first write: the console as far as
  // the list's open, nothing written.
  EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\GAMES\\") + Area("GAMES"));
  EXPECT_EQ(Config(), "");
}

TEST_F(RunTest, LockHeldByAnotherProcess) {
  MakeWorkedExample("cd/GAMES");
  int ready_pipe[2];
  int release_pipe[2];
  ASSERT_EQ(pipe(ready_pipe), 0);
  ASSERT_EQ(pipe(release_pipe), 0);
  pid_t holder = fork();
  if (holder == 0) {
    int fd = open(tree_.Path("bbs/FILECFG.PRO").c_str(), O_RDWR);
    // The lock is taken before the byte is sent, so once the parent has read the byte the lock is
    // held.
    flock(fd, LOCK_EX);
    char byte = 'x';
    (void)!write(ready_pipe[1], &byte, 1);
    // The child must drop its own copy of the write end, or its read below would never see the end
    // of the pipe.
    close(release_pipe[1]);
    (void)!read(release_pipe[0], &byte, 1);  // until the test closes its end
    // Leaves at once, so the forked copy neither goes on into the checks nor runs the exit
    // handlers of the test program.
    _exit(0);
  }
  // With this copy closed, a child that dies early makes the read below return 0 and fail the test
  // instead of blocking it.
  close(ready_pipe[1]);
  close(release_pipe[0]);
  char ready;
  ASSERT_EQ(read(ready_pipe[0], &ready, 1), 1);
  ProcessResult result = RunDefault();
  // The last write end closes here, which ends the child's read and with it the lock. It must come
  // after the run and before waitpid, which would otherwise wait forever.
  close(release_pipe[1]);
  close(ready_pipe[0]);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(result.status, 32);
  EXPECT_NE(result.err.find("Error: 32 - File Is Already Locked"), std::string::npos) << result.err;
  EXPECT_EQ(Config(), "");
}

TEST_F(RunTest, FullDiskLeavesNoPartialRecord) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  tree_.WriteFile("cd/B/FILES.BBS", "");
  // Room for one record and a half.
  options_.file_size_limit = 400;
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("Error: 5 - Access Denied"), std::string::npos) << result.err;
  // The first record stays whole, and whatever part of the second was written is cut off again:
  // later records are found by multiples of the record size.
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

TEST_F(RunTest, FullDiskUnderTheListFile) {
  MakeWorkedExample("cd/GAMES");
  // /dev/full can be opened but fails every write with "no space left", so the error comes while
  // the list is written and not at its open.
  ASSERT_EQ(symlink("/dev/full", tree_.Path("bbs/CDLIST/DISC0.BBS").c_str()), 0);
  ProcessResult result = RunDefault();
  EXPECT_EQ(result.status, 5);
  EXPECT_NE(result.err.find("DISC0.BBS"), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("Done!!!"), std::string::npos);
}

}  // namespace
}  // namespace vorn::testing
