// Runs on archive drives: a collection packed by zip, 7z, tar or arj gives
// exactly what the same tree gives as a host directory; a damaged archive
// what an unmapped drive gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/archive_tools.h"
#include "doubles/host_files.h"
#include "drive_runs.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

namespace fs = std::filesystem;

std::string ListLine(const std::string& name, const std::string& description) {
  return name + std::string(13 - name.size(), ' ') + description;
}

class ArchiveDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lower-case and long names, a deep directory, a wide one, varied dates.
    tree_.WriteFile(
        "cd/GAMES/FILES.BBS",
        CrLf({ListLine("DOOM.ZIP", "Doom shareware"), ListLine("GONE.ZIP", "not here"),
              ListLine("readme", "lower case on the disc"), "              continued"}));
    tree_.MakeFile("cd/GAMES/DOOM.ZIP", 240000, 1994, 12, 10);
    tree_.MakeFile("cd/GAMES/readme", 12, 1999, 1, 31);
    tree_.MakeFile("cd/GAMES/A Long Name.zip", 10, 2000, 2, 2);
    tree_.WriteFile("cd/utils/arc/files.bbs", CrLf({ListLine("PKZ204G.EXE", "PKZIP")}));
    tree_.MakeFile("cd/utils/arc/PKZ204G.EXE", 202574, 1993, 2, 1);
    tree_.WriteFile("cd/Long Directory/FILES.BBS", CrLf({ListLine("X.TXT", "never seen")}));
    tree_.MakeFile("cd/Long Directory/X.TXT", 1, 2001, 1, 1);
    tree_.WriteFile("cd/A/B/C/D/E/FILES.BBS", CrLf({ListLine("DEEP.TXT", "deep")}));
    tree_.MakeFile("cd/A/B/C/D/E/DEEP.TXT", 1, 1985, 3, 3);
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      std::string name = "F" + std::to_string(i) + ".DAT";
      tree_.MakeFile("cd/WIDE/" + name, static_cast<uint64_t>(i * 37), 1990 + i % 30, 1 + i % 12,
                     1 + i % 28);
      if (i % 3 == 0) lines.push_back(ListLine(name, "file " + std::to_string(i)));
    }
    tree_.WriteFile("cd/WIDE/FILES.BBS", CrLf(lines));
  }

  // Runs an import of drive D: (`drive`) into a BBS of its own, drive C:,
  // with the arguments `more`.
  DriveImport RunOn(const std::string& drive, const std::vector<std::string>& more = {}) {
    std::string bbs = "bbs" + std::to_string(++runs_);
    RunOptions options;
    MakeEmptyBbs(tree_, drive, &options, bbs);
    return ImportDriveD(tree_, bbs, options, more);
  }

  TempTree tree_;
  int runs_ = 0;
};

TEST_F(ArchiveDrivesTest, AnArchiveGivesWhatItsTreeGives) {
  DriveImport from_tree = RunOn(tree_.Path("cd"));
  ASSERT_EQ(from_tree.result.status, 0) << from_tree.result.err;
  ASSERT_EQ(from_tree.filecfg.size(), 4 * kFileAreaRecordSize);
  struct Packer {
    const char* program;
    const char* command;  // run in the tree
    const char* archive;
  } packers[] = {
      {"zip", "zip -qr ../cd.zip .", "cd.zip"},
      {"zip", "zip -qrD0 ../cd0.zip .", "cd0.zip"},  // stored, no directory members
      {"7z", "7z a -bd ../cd.7z .", "cd.7z"},
      {"tar", "tar czf ../cd.tar.gz .", "cd.tar.gz"},
      // Read in one pass, the lists kept from it.
      {"tar", "tar cJf ../cd.tar.xz .", "cd.tar.xz"},
      {"7z", "7z a -bd -ms=on ../cds.7z .", "cds.7z"},
      // Paths with their directories (-r), packed by method 1 and 4, stored.
      {"arj", "arj a -r -y ../cd.arj '*'", "cd.arj"},
      {"arj", "arj a -r -y -m4 ../cd4.arj '*'", "cd4.arj"},
      {"arj", "arj a -r -y -m0 ../cd0.arj '*'", "cd0.arj"},
  };
  for (const Packer& packer : packers) {
    if (!HaveProgram(packer.program)) {
      std::cerr << packer.program << " is missing (scripts/install-deps test): skipped\n";
      continue;
    }
    ASSERT_TRUE(RunIn(tree_.Path("cd"), packer.command)) << packer.command;
    DriveImport from_archive = RunOn(tree_.Path(packer.archive));
    ExpectSameRun(from_archive, from_tree, packer.command);
    EXPECT_EQ(from_archive.result.err, from_tree.result.err) << packer.command;
  }
}

// A merged archive read in one pass keeps the files the run reads in every
// directory: its own list name (/F), and DESCRIPT.ION for descriptions and
// area names. What it gives is what the tree gives.
TEST_F(ArchiveDrivesTest, TheFilesReadInEveryDirectoryComeFromOnePass) {
  tree_.WriteFile("disc/GAMES/FILES.LST",
                  CrLf({ListLine("DOOM.ZIP", ""), "  a heading", ListLine("KEEN.ZIP", "Keen"),
                        ListLine("QUAKE.ZIP", ""), ListLine("BAD.ZIP", "")}));
  // Archives whose FILE_ID.DIZ describes them, in a list and in a made one.
  tree_.WriteFile("disc/GAMES/QUAKE.ZIP",
                  StoredZip({{"FILE_ID.DIZ", "Quake\r\nthe shareware\r\n"}, {"Q.EXE", "MZ"}}));
  tree_.WriteFile("disc/GAMES/BAD.ZIP", "PK\3\4 no archive");
  tree_.WriteFile("disc/utils/ARJ.ZIP", StoredZip({{"file_id.diz", "ARJ 2.41"}}));
  tree_.MakeFile("disc/GAMES/DOOM.ZIP", 1000, 1994, 12, 10);
  tree_.MakeFile("disc/GAMES/KEEN.ZIP", 2000, 1991, 12, 14);
  tree_.WriteFile("disc/GAMES/FILES.BBS", CrLf({ListLine("KEEN.ZIP", "not this list")}));
  tree_.WriteFile("disc/GAMES/descript.ion", "doom.zip Doom, from DESCRIPT.ION\r\n");
  tree_.WriteFile("disc/DESCRIPT.ION", "GAMES Games of every kind\nutils The utilities\n");
  // No list here: --describe makes one from the files.
  tree_.MakeFile("disc/utils/PKZ204G.EXE", 202574, 1993, 2, 1);
  tree_.WriteFile("disc/utils/DESCRIPT.ION", "PKZ204G.EXE PKZIP 2.04g\r\n");
  const std::vector<std::string> more = {"/FFILES.LST", "--describe", "--area-names", "described"};
  DriveImport from_tree = RunOn(tree_.Path("disc"), more);
  ASSERT_EQ(from_tree.result.status, 0) << from_tree.result.err;
  ASSERT_EQ(from_tree.filecfg.size(), 2 * kFileAreaRecordSize);
  const std::pair<std::string, std::string> packers[] = {
      {"tar", "tar cJf ../disc.tar.xz ."}, {"7z", "7z a -bd -ms=on -t7z ../disc.tar.xz ."}};
  for (const auto& [program, command] : packers) {
    if (!HaveProgram(program)) continue;
    fs::remove(tree_.Path("disc.tar.xz"));
    ASSERT_TRUE(RunIn(tree_.Path("disc"), command)) << command;
    DriveImport from_archive = RunOn(tree_.Path("disc.tar.xz"), more);
    ExpectSameRun(from_archive, from_tree, command);
    EXPECT_EQ(from_archive.result.err, from_tree.result.err) << command;
  }
}

TEST_F(ArchiveDrivesTest, ADamagedArchive) {
  // One that cannot be read at all is a drive that cannot be used.
  tree_.WriteFile("bad.zip", "PK\3\4" + std::string(1000, 'x'));
  DriveImport damaged = RunOn(tree_.Path("bad.zip"));
  DriveImport unmapped = RunOn(tree_.Path("none"));
  EXPECT_EQ(damaged.result.status, unmapped.result.status) << damaged.result.err;
  EXPECT_EQ(damaged.result.out, unmapped.result.out);
  EXPECT_EQ(damaged.filecfg, unmapped.filecfg);
  EXPECT_NE(damaged.result.err.find("is mapped to the archive " + tree_.Path("bad.zip") +
                                    ", which cannot be read"),
            std::string::npos)
      << damaged.result.err;

  // A file that no reader takes is named by what it is not.
  tree_.WriteFile("notes.txt", "neither an image nor an archive\r\n");
  DriveImport unknown = RunOn(tree_.Path("notes.txt"));
  EXPECT_EQ(unknown.result.status, unmapped.result.status) << unknown.result.err;
  EXPECT_EQ(unknown.filecfg, unmapped.filecfg);
  EXPECT_NE(unknown.result.err.find("is mapped to " + tree_.Path("notes.txt") +
                                    ", which cannot be read: it is neither a disc image nor an "
                                    "archive VORN reads"),
            std::string::npos)
      << unknown.result.err;

  // An ARJ cut short keeps the members before the damage.
  if (HaveProgram("arj")) {
    ASSERT_TRUE(RunIn(tree_.Path("cd"), "arj a -r -y ../cut.arj 'GAMES/*' 'WIDE/*'"));
    std::string arj = tree_.ReadFile("cut.arj");
    arj.resize(arj.size() * 3 / 4);
    tree_.WriteFile("cut.arj", arj);
    DriveImport cut_arj = RunOn(tree_.Path("cut.arj"));
    EXPECT_EQ(cut_arj.result.status, 1) << cut_arj.result.err;
    EXPECT_NE(cut_arj.result.err.find("is damaged after its first"), std::string::npos)
        << cut_arj.result.err;
  }

  // One cut short gives what came before the damage: a run that completed,
  // but not all of it.
  REQUIRE_PROGRAM("tar");
  ASSERT_TRUE(RunIn(tree_.Path("cd"), "tar czf ../cd.tar.gz GAMES WIDE"));
  std::string tar = tree_.ReadFile("cd.tar.gz");
  tar.resize(tar.size() * 3 / 4);
  tree_.WriteFile("cd.tar.gz", tar);
  DriveImport cut = RunOn(tree_.Path("cd.tar.gz"));
  EXPECT_EQ(cut.result.status, 1) << cut.result.err;
  EXPECT_NE(cut.result.err.find("is damaged after its first"), std::string::npos) << cut.result.err;
}

}  // namespace
}  // namespace vorn::testing
