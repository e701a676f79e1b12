// --areas and --check-areas as the sysop runs them: in the BBS's directory
// after an import, again once a directory of the disc is gone, a list
// emptied and a record copied, and on a FILECFG.PRO cut short.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::testing {
namespace {

// Every file below `root` with its bytes.
std::map<std::string, std::string> Snapshot(const TempTree& tree) {
  std::map<std::string, std::string> files;
  // Keys are paths relative to the root, so two snapshots of the same tree compare directly
  // whatever order the iterator visits. A directory gets a fixed marker in place of bytes, so an
  // empty one that is added or removed shows up too.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    const std::string relative = std::filesystem::relative(entry.path(), tree.root());
    files[relative] = entry.is_regular_file() ? tree.ReadFile(relative) : "(directory)";
  }
  return files;
}

// The import runs in the constructor, so each test starts from its own tree with three imported
// areas and may damage it freely.
class AreaCommandsTest : public ::testing::Test {
 protected:
  AreaCommandsTest() {
    // UTILS/DISK lies inside UTILS yet becomes an area of its own, named by its last directory.
    for (const std::string dir : {"GAMES", "UTILS", "UTILS/DISK"}) {
      tree_.MakeFile("cd/" + dir + "/A.ZIP", 1234, 1995, 6, 1);
      tree_.WriteFile("cd/" + dir + "/FILES.BBS", CrLf({"A.ZIP         a file"}));
    }
    MakeEmptyBbs(tree_, tree_.Path("cd"), &options_);
    // MakeEmptyBbs has to come first, as it fills the options this run uses. The switches return
    // in the expected tables: level 35, group 1, and lists named from the DISC prefix plus a
    // number counted from 0, so area 1 has DISC0.BBS. A constructor cannot use ASSERT, so after a
    // failed import the test body still runs.
    const ProcessResult import = RunVorn({"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options_);
    EXPECT_EQ(import.status, 0) << import.err;
  }

  TempTree tree_;
  RunOptions options_;
};

TEST_F(AreaCommandsTest, AreasShowsEveryRecordAsATableAndAsReportLines) {
  const ProcessResult table = RunVorn({"--areas"}, options_);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.err, "");
  EXPECT_EQ(table.out,
            "#  Area   Level  Group  File directory  List file\n"
            "1  GAMES     35      1  D:\\GAMES\\       C:\\CDLIST\\DISC0.BBS\n"
            "2  UTILS     35      1  D:\\UTILS\\       C:\\CDLIST\\DISC1.BBS\n"
            "3  DISK      35      1  D:\\UTILS\\DISK\\  C:\\CDLIST\\DISC2.BBS\n");

  const ProcessResult report = RunVorn({"--areas", "--report", "-"}, options_);
  EXPECT_EQ(report.status, 0) << report.err;
  // The same rows as the table, but parted by single tabs without padding, under a heading line
  // marked #columns.
  EXPECT_EQ(report.out,
            "#columns\tnumber\tarea\tlevel\tgroup\tfile directory\tlist file\n"
            "1\tGAMES\t35\t1\tD:\\GAMES\\\tC:\\CDLIST\\DISC0.BBS\n"
            "2\tUTILS\t35\t1\tD:\\UTILS\\\tC:\\CDLIST\\DISC1.BBS\n"
            "3\tDISK\t35\t1\tD:\\UTILS\\DISK\\\tC:\\CDLIST\\DISC2.BBS\n");

  // A report file is appended to, as a run's report is.
  for (int i = 0; i < 2; ++i) {
    const ProcessResult to_file = RunVorn({"--areas", "--report", "areas.tsv"}, options_);
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
  }
  // The relative report name lands in bbs/, where the runs start. The second run repeats the
  // heading line as well, so the file is the whole report twice.
  EXPECT_EQ(tree_.ReadFile("bbs/areas.tsv"), report.out + report.out);
}

TEST_F(AreaCommandsTest, CheckAreasHoldsAfterTheImportAndNamesWhatWentSince) {
  const ProcessResult whole = RunVorn({"--check-areas"}, options_);
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.out, "");
  EXPECT_EQ(whole.err, "vorn: 3 areas checked: every directory and list is there\n");
  EXPECT_EQ(RunVorn({"--check-areas", "--quiet"}, options_).err, "");

  // A disc directory gone, a list emptied, and the first record once more.
  std::filesystem::remove_all(tree_.Path("cd/UTILS/DISK"));
  // Lists count from 0 and areas from 1, so DISC1.BBS belongs to area 2.
  tree_.WriteFile("bbs/CDLIST/DISC1.BBS", "");
  const std::string config = tree_.ReadFile("bbs/FILECFG.PRO");
  // The first 266 bytes are one whole record, so the copy at the end is read as area 4.
  tree_.WriteFile("bbs/FILECFG.PRO", config + config.substr(0, 266));
  // Taken after the damage, so the later comparison shows that the check itself changes no file.
  const std::map<std::string, std::string> before = Snapshot(tree_);
  const ProcessResult broken = RunVorn({"--check-areas"}, options_);
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.out, "");
  // Findings come in area order. The shared list is charged to the later record alone, so area 1
  // is not named and the count is 3 of 4.
  EXPECT_EQ(broken.err,
            "vorn: area 2 \"UTILS\": its list file C:\\CDLIST\\DISC1.BBS holds no lines\n"
            "vorn: area 3 \"DISK\": its file directory D:\\UTILS\\DISK\\ is not there\n"
            "vorn: area 4 \"GAMES\": its list file C:\\CDLIST\\DISC0.BBS is the list of area 1 "
            "\"GAMES\" too\n"
            "vorn: 4 areas checked: 3 of them do not hold\n");
  EXPECT_EQ(Snapshot(tree_), before);

  // Without the disc's drive, every directory is gone, and the note says why.
  RunOptions no_disc = options_;
  // Erased from a copy, so options_ keeps its drive. cd/GAMES still exists on the host here; only
  // the mapping that leads to it is gone.
  no_disc.env.erase("VORN_DRIVE_D");
  const ProcessResult unmapped = RunVorn({"--check-areas"}, no_disc);
  EXPECT_EQ(unmapped.status, 1);
  EXPECT_NE(unmapped.err.find("set VORN_DRIVE_D"), std::string::npos) << unmapped.err;
  EXPECT_NE(unmapped.err.find("area 1 \"GAMES\": its file directory D:\\GAMES\\ is not there"),
            std::string::npos)
      << unmapped.err;
}

TEST_F(AreaCommandsTest, AMisalignedFileIsReadToItsLastWholeRecord) {
  const std::string config = tree_.ReadFile("bbs/FILECFG.PRO");
  // 2 * 266 + 100 = 632 bytes: areas 1 and 2 whole, and the first 100 bytes of area 3.
  tree_.WriteFile("bbs/FILECFG.PRO", config.substr(0, 2 * 266 + 100));
  const std::string note =
      "vorn: FILECFG.PRO is 632 bytes, no whole number of 266-byte records: read up to its last "
      "whole record (area 2); the 100 bytes after it are left out, and the BBS may read the "
      "areas askew\n";
  const ProcessResult table = RunVorn({"--areas"}, options_);
  EXPECT_EQ(table.status, 1);
  // The last "2  " starts the row of area 2, and eight characters cover its number, two blanks and
  // UTILS.
  EXPECT_EQ(table.out.substr(table.out.rfind("2  ")).substr(0, 8), "2  UTILS") << table.out;
  EXPECT_EQ(table.err, note);
  const ProcessResult check = RunVorn({"--check-areas"}, options_);
  // Both remaining areas hold, so the status of 1 comes from the misaligned file alone.
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err, note + "vorn: 2 areas checked: every directory and list is there\n");
}

TEST_F(AreaCommandsTest, WhatTheCommandsDoNotTake) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // The fixture's BBS is whole, so each refusal comes from the arguments alone.
  const Case cases[] = {
      {{"--areas", "/A35"},
       1,
       "vorn: --areas takes no switches (/A35): it reads FILECFG.PRO in the current directory\n"},
      {{"--areas", "--check-areas"}, 1, "vorn: --areas and --check-areas go one at a time\n"},
      {{"--check-areas", "--undo"}, 1, "vorn: --check-areas and --undo go one at a time\n"},
      {{"--check-areas", "--report", "-"},
       1,
       "vorn: --check-areas writes nothing: it takes no --report (its findings go to standard "
       "error)\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunVorn(c.args, options_);
    EXPECT_EQ(result.status, c.status) << c.args[0];
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  RunOptions elsewhere = options_;
  // The disc's directory has no FILECFG.PRO. This ends with 2, the number in the message, where
  // the refused arguments above end with 1.
  elsewhere.cwd = tree_.Path("cd");
  const ProcessResult missing = RunVorn({"--areas"}, elsewhere);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "vorn: FILECFG.PRO cannot be read (2 - File Not Found)\n");
}

}  // namespace
}  // namespace vorn::testing
