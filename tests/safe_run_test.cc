// Runs that check before they write, say what they left out, and can be
// completed by running again: the built program on real files.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "doubles/host_locks.h"
#include "doubles/list_entries.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

class SafeRunTest : public CdAndBbsTest {
 protected:
  ProcessResult RunWith(const std::string& prefix, std::vector<std::string> more = {}) {
    std::vector<std::string> args = std::move(more);
    for (std::string arg : {"/A1", "/G1", "/PD:"}) args.push_back(arg);
    args.push_back("/N" + prefix);
    return Run(args);
  }

  // `count` directories D0, D1, ... each with a list of one present file.
  void MakeAreas(int count) {
    for (int k = 0; k < count; ++k) {
      std::string dir = "cd/D" + std::to_string(k);
      tree_.WriteFile(dir + "/FILES.BBS", CrLf({"GAME.ZIP      A game"}));
      tree_.MakeFile(dir + "/GAME.ZIP", 1000 + static_cast<uint64_t>(k), 1995, 6, 1);
    }
  }

  BbsFiles Files() const { return ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST"); }

  // What one undisturbed run over the same CD writes, into a BBS of its own.
  void CleanRun(BbsFiles* clean) const {
    TempTree clean_tree;
    RunOptions clean_options = options_;
    MakeEmptyBbs(clean_tree, options_.env.at("VORN_DRIVE_D"), &clean_options);
    ASSERT_EQ(RunVorn({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, clean_options).status, 0);
    *clean = ReadBbsFiles(clean_tree, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }

  // Nothing written: FILECFG.PRO empty, the list directory empty, the run
  // not come to its end.
  void ExpectNothingWritten(const ProcessResult& result) {
    EXPECT_EQ(Config(), "");
    EXPECT_TRUE(Files().lists.empty());
    EXPECT_EQ(result.out.find("Done!!!"), std::string::npos) << result.out;
  }
};

// List names that cannot number every directory are seen before the first
// area: no record, no list, and the message names /N.
TEST_F(SafeRunTest, ListNamesForEveryDirectoryAreCheckedFirst) {
  MakeAreas(12);
  // C:\ and six directories: 54 characters.
  const std::string long_dir = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDE\\";
  const std::string long_host_dir = "bbs/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDE";
  tree_.MakeDirectory(long_host_dir);
  struct Case {
    std::string prefix;
    std::string why;
  };
  const Case cases[] = {
      // DISCABC10.BBS is no 8.3 name.
      {"C:\\CDLIST\\DISCABC", "DISCABC10.BBS is not a DOS 8.3 name"},
      // 60 characters: the eleventh name, with two digits, is 66 long.
      {long_dir + "DISCAB", "is longer than 65 characters"},
  };
  for (const Case& c : cases) {
    ProcessResult result = RunWith(c.prefix);
    EXPECT_EQ(result.status, 1) << c.prefix << "\n" << result.err;
    EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("becomes area number 10"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("numbers only 10 directories"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("give /N a shorter name part"), std::string::npos) << result.err;
    ExpectNothingWritten(result);
    EXPECT_TRUE(std::filesystem::is_empty(tree_.Path(long_host_dir)));
  }
  // Ten directories fit the names of either prefix.
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  std::filesystem::remove_all(tree_.Path("cd/D10"));
  std::filesystem::remove_all(tree_.Path("cd/D11"));
  ProcessResult fits = RunWith(long_dir + "DISCAB");
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(Config().size(), 10 * kFileAreaRecordSize);
}

// A missing /N directory or an unmapped drive under it: the halt report of
// the failed open, a note naming /N, and nothing written.
TEST_F(SafeRunTest, MissingListDirectoryWritesNothing) {
  MakeAreas(2);
  for (std::string prefix : {"C:\\NOWHERE\\DISC", "X:\\CDLIST\\DISC"}) {
    ProcessResult result = RunWith(prefix);
    EXPECT_EQ(result.status, 3) << prefix;
    EXPECT_NE(result.err.find("Error: 3 - Path Not Found"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("the /N directory"), std::string::npos) << result.err;
    ExpectNothingWritten(result);
  }
}

// A /P directory that is not there, or on an unmapped drive: status 3 and
// the message, not "Done!!!".
TEST_F(SafeRunTest, MissingStartDirectoryIsStatusThree) {
  MakeAreas(1);
  for (std::string start : {"/PD:\\NOWHERE", "/PX:"}) {
    ProcessResult result = Run({"/A1", "/G1", start, "/NC:\\CDLIST\\DISC"});
    EXPECT_EQ(result.status, 3) << start << "\n" << result.err;
    EXPECT_NE(result.err.find("the /P directory"), std::string::npos) << result.err;
    ExpectNothingWritten(result);
  }
}

// Directories past the queue's 65,535 are counted, named in the summary,
// and the run ends with 1.
TEST_F(SafeRunTest, DirectoriesPastTheQueueLimitGiveStatusOne) {
  // Empty directories made relative to their parent, in memory where the
  // host allows: a disk takes many seconds to make and remove 65,536.
  TempTree cd(ManyEntriesTempParent());
  int root = open(cd.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(root, 0);
  for (int k = 0; k <= 65535; ++k) {
    ASSERT_EQ(mkdirat(root, std::to_string(k).c_str(), 0755), 0) << k;
  }
  close(root);
  options_.env["VORN_DRIVE_D"] = cd.root();
  ProcessResult result = RunWith("C:\\CDLIST\\D");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("left out: 1 directory past the 65535-directory limit"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.out.find("Done!!!"), std::string::npos);
}

// A list written on Unix: each LF ends a line; a lone CR stays in it.
TEST_F(SafeRunTest, ListWithLfLineEndsGivesItsEntries) {
  tree_.WriteFile("cd/GAMES/FILES.BBS",
                  "GAME.ZIP      A game\n TINY.COM     a continuation\nTINY.COM      x\ry\n");
  tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1995, 6, 1);
  tree_.MakeFile("cd/GAMES/TINY.COM", 512, 2003, 7, 4);
  ProcessResult result = RunWith("C:\\CDLIST\\DISC");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(
      tree_.ReadFile("bbs/CDLIST/DISC0.BBS"),
      CrLf({EntryLine("GAME.ZIP", "1000", "06/01/95", "A game"), " +TINY.COM     a continuation",
            EntryLine("TINY.COM", "512", "07/04/03", "x\ry")}));
}

// A second import under the same prefix warns once per list file that held
// lines, and the summary counts them.
TEST_F(SafeRunTest, AppendingToAListThatHeldLinesIsWarned) {
  MakeAreas(2);
  ASSERT_EQ(RunWith("C:\\CDLIST\\DISC").status, 0);
  ProcessResult second = RunWith("C:\\CDLIST\\DISC", {"--allow-reimport"});
  EXPECT_EQ(second.status, 0) << second.err;
  for (std::string name : {"DISC0.BBS", "DISC1.BBS"}) {
    std::string warning = "list file C:\\CDLIST\\" + name + " already held lines";
    size_t at = second.err.find(warning);
    EXPECT_NE(at, std::string::npos) << second.err;
    EXPECT_EQ(second.err.find(warning, at + 1), std::string::npos) << second.err;
  }
  EXPECT_NE(second.err.find("2 list files already held lines and were appended to"),
            std::string::npos)
      << second.err;
}

// A run that a full disk stopped half-way is completed by a second run with
// --skip-imported, to the same bytes as one undisturbed run; a third run
// changes nothing.
TEST_F(SafeRunTest, SkipImportedCompletesARunStoppedByAFullDisk) {
  MakeAreas(6);
  BbsFiles clean;
  ASSERT_NO_FATAL_FAILURE(CleanRun(&clean));

  // Room for three records and a half.
  RunOptions full = options_;
  full.file_size_limit = 3 * kFileAreaRecordSize + 100;
  ProcessResult stopped = RunVorn({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, full);
  ASSERT_EQ(stopped.status, 5) << stopped.err;
  ASSERT_EQ(Config().size(), 3 * kFileAreaRecordSize);
  EXPECT_NE(stopped.err.find("run it again with --skip-imported"), std::string::npos)
      << stopped.err;

  ProcessResult completed = RunWith("C:\\CDLIST\\DISC", {"--skip-imported"});
  EXPECT_EQ(completed.status, 0) << completed.err;
  BbsFiles after = Files();
  EXPECT_TRUE(after.config == clean.config);
  EXPECT_EQ(after.lists, clean.lists);

  ProcessResult again = RunWith("C:\\CDLIST\\DISC", {"--skip-imported"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Files().config == clean.config);
  EXPECT_EQ(Files().lists, clean.lists);
  EXPECT_EQ(again.out.find("AREA:"), std::string::npos) << again.out;
}

// A list that a full disk cut short is taken back with its record: the
// second run makes the area again.
TEST_F(SafeRunTest, SkipImportedCompletesAListThatAFullDiskCutShort) {
  MakeAreas(4);
  std::vector<std::string> long_list;
  // One entry, its name repeated: the later lines are its continuation lines.
  for (int i = 0; i < 40; ++i) {
    long_list.push_back("GAME.ZIP      A game, listed again, and again, and again");
  }
  tree_.WriteFile("cd/D2/FILES.BBS", CrLf(long_list));
  BbsFiles clean;
  ASSERT_NO_FATAL_FAILURE(CleanRun(&clean));
  ASSERT_GT(clean.lists["DISC2.BBS"].size(), 1500u);

  // Room for every record, not for the third list.
  RunOptions full = options_;
  full.file_size_limit = 1500;
  ProcessResult stopped = RunVorn({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, full);
  ASSERT_EQ(stopped.status, 5) << stopped.err;
  EXPECT_NE(stopped.err.find("DISC2.BBS"), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find("the area being written is taken back"), std::string::npos)
      << stopped.err;
  EXPECT_EQ(Config().size(), 2 * kFileAreaRecordSize);
  EXPECT_FALSE(tree_.Exists("bbs/CDLIST/DISC2.BBS"));

  ProcessResult completed = RunWith("C:\\CDLIST\\DISC", {"--skip-imported"});
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_TRUE(Files().config == clean.config);
  EXPECT_EQ(Files().lists, clean.lists);
}

// --undo takes the last run back to the bytes before it: its records, its
// lines, the lists it made; --dry-run --undo only says so; a FILECFG.PRO
// changed since is refused and left as it is.
TEST_F(SafeRunTest, UndoTakesTheLastRunBack) {
  MakeAreas(3);
  tree_.WriteFile("bbs/CDLIST/DISC1.BBS", "OLD LINE\r\n");
  const BbsFiles before = Files();
  ASSERT_EQ(RunWith("C:\\CDLIST\\DISC").status, 0);
  const BbsFiles imported = Files();
  ASSERT_NE(imported.config, before.config);

  ProcessResult dry = RunVorn({"--dry-run", "--undo"}, options_);
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.err.find("DISC0.BBS: removed"), std::string::npos) << dry.err;
  EXPECT_TRUE(Files().config == imported.config);
  EXPECT_EQ(Files().lists, imported.lists);

  ProcessResult undone = RunVorn({"--undo"}, options_);
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_TRUE(Files().config == before.config);
  EXPECT_EQ(Files().lists, before.lists);

  ASSERT_EQ(RunWith("C:\\CDLIST\\DISC").status, 0);
  tree_.WriteFile("bbs/FILECFG.PRO", Config() + std::string(kFileAreaRecordSize, 'x'));
  const BbsFiles edited = Files();
  ProcessResult refused = RunVorn({"--undo"}, options_);
  EXPECT_EQ(refused.status, 5) << refused.err;
  EXPECT_NE(refused.err.find("no longer ends with"), std::string::npos) << refused.err;
  EXPECT_TRUE(Files().config == edited.config);
  EXPECT_EQ(Files().lists, edited.lists);
}

// A list locked by another program when its area comes stops the run; the
// area is taken back with its record, and --skip-imported then writes it
// whole, though its list held lines before.
TEST_F(SafeRunTest, SkipImportedCompletesAnAreaWhoseListWasLocked) {
  MakeAreas(3);
  BbsFiles clean;
  ASSERT_NO_FATAL_FAILURE(CleanRun(&clean));
  clean.lists["DISC1.BBS"].insert(0, "OLD LINE\r\n");
  tree_.WriteFile("bbs/CDLIST/DISC1.BBS", "OLD LINE\r\n");
  int held = open(tree_.Path("bbs/CDLIST/DISC1.BBS").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ProcessResult stopped = RunWith("C:\\CDLIST\\DISC");
  close(held);
  EXPECT_EQ(stopped.status, 32) << stopped.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
  ProcessResult completed = RunWith("C:\\CDLIST\\DISC", {"--skip-imported"});
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_TRUE(Files().config == clean.config);
  EXPECT_EQ(Files().lists, clean.lists);
}

// A record whose list file is missing gets its list, and no second record.
TEST_F(SafeRunTest, SkipImportedWritesAMissingListWithoutARecord) {
  MakeAreas(3);
  ASSERT_EQ(RunWith("C:\\CDLIST\\DISC").status, 0);
  BbsFiles whole = Files();
  ASSERT_EQ(unlink(tree_.Path("bbs/CDLIST/DISC1.BBS").c_str()), 0);
  ProcessResult result = RunWith("C:\\CDLIST\\DISC", {"--skip-imported"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Files().config == whole.config);
  EXPECT_EQ(Files().lists, whole.lists);
}

// While another run holds the BBS, a run fails at once with 32 and writes
// nothing; with --wait it waits and then runs.
TEST_F(SafeRunTest, OneRunPerBbs) {
  MakeAreas(2);
  // Not inherited: the runs must not hold the lock themselves.
  int held = open(tree_.Path("bbs").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ProcessResult refused = RunWith("C:\\CDLIST\\DISC");
  EXPECT_EQ(refused.status, 32);
  EXPECT_NE(refused.err.find("another run is importing into this BBS"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Config(), "");
  EXPECT_TRUE(Files().lists.empty());

  std::vector<std::string> args = {"--wait", "/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};
  StartedRun waiting = StartVorn(args, options_);
  // The waiting run says so before it blocks; only then is the lock given up.
  // Its standard error is a file: read where it stands, without moving the
  // offset the run writes at.
  std::string said;
  for (int tries = 0; said.find("waiting") == std::string::npos && tries < 10000; ++tries) {
    char buffer[4096];
    ssize_t got = pread(waiting.err_fd, buffer, sizeof buffer, 0);
    said.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    if (said.find("waiting") == std::string::npos) usleep(1000);
  }
  ASSERT_NE(said.find("waiting"), std::string::npos);
  EXPECT_EQ(Config(), "");
  close(held);
  ProcessResult waited = WaitVorn(waiting);
  EXPECT_EQ(waited.status, 0) << said << waited.err;
  EXPECT_EQ(Config().size(), 2 * kFileAreaRecordSize);
}

// The BBS holds an area's list file open (locked) as the run comes to it:
// without --wait the run ends there with 32; with --wait it says so once,
// waits, and goes on when the file is free.
TEST_F(SafeRunTest, WaitsForAListFileTheBbsHoldsOpen) {
  MakeAreas(2);
  tree_.WriteFile("bbs/CDLIST/DISC1.BBS", "");
  {
    LockHolder bbs(tree_.Path("bbs/CDLIST/DISC1.BBS"));
    ASSERT_TRUE(bbs.locked());
    ProcessResult refused = RunWith("C:\\CDLIST\\DISC");
    EXPECT_EQ(refused.status, 32) << refused.err;
  }
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  tree_.WriteFile("bbs/CDLIST/DISC0.BBS", "");
  BbsFiles clean;
  CleanRun(&clean);

  auto bbs = std::make_unique<LockHolder>(tree_.Path("bbs/CDLIST/DISC1.BBS"));
  ASSERT_TRUE(bbs->locked());
  std::vector<std::string> args = {"--wait", "/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};
  StartedRun waiting = StartVorn(args, options_);
  const std::string kWaiting = "the list file C:\\CDLIST\\DISC1.BBS is locked by another program";
  std::string said;
  for (int tries = 0; said.find(kWaiting) == std::string::npos && tries < 10000; ++tries) {
    char buffer[4096];
    ssize_t got = pread(waiting.err_fd, buffer, sizeof buffer, 0);
    said.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    if (said.find(kWaiting) == std::string::npos) usleep(1000);
  }
  ASSERT_NE(said.find(kWaiting), std::string::npos) << said;
  bbs.reset();
  ProcessResult waited = WaitVorn(waiting);
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_EQ(Files().config, clean.config);
  EXPECT_EQ(Files().lists, clean.lists);
  EXPECT_EQ(waited.err.find(kWaiting), waited.err.rfind(kWaiting)) << waited.err;
}

// A BBS directory that cannot be locked at all (a network file system
// without flock): the run goes on under the locks of its files, and says so.
TEST_F(SafeRunTest, ABbsDirectoryThatCannotBeLockedIsNoted) {
  MakeAreas(1);
  PreloadFaultShim(&options_);
  options_.env["VORN_FAULT_CALL"] = "flock";
  options_.env["VORN_FAULT_NTH"] = "1";
  options_.env["VORN_FAULT_ERRNO"] = std::to_string(ENOLCK);
  ProcessResult result = RunWith("C:\\CDLIST\\DISC");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("cannot be locked for the whole run"), std::string::npos) << result.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

TEST_F(SafeRunTest, HelpAndVersion) {
  for (std::string option : {"--help", "-h"}) {
    ProcessResult help = Run({option});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vorn", 0), 0u) << help.out;
    for (std::string part : {"/A<level>", "VORN_DRIVE_X", "single quotes",
                             "Exit status:", "--dry-run", "--skip-imported"}) {
      EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(help.err, "");
  }
  ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vorn 1.05\n");
  ProcessResult unknown = Run({"--frobnicate", "/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown option --frobnicate"), std::string::npos);
  EXPECT_EQ(unknown.out, "");
}

// A dry run shows the run's console texts and says what it would make, and
// leaves every file as it was, even an existing list.
TEST_F(SafeRunTest, DryRunChangesNothing) {
  MakeAreas(3);
  tree_.WriteFile("bbs/CDLIST/DISC1.BBS", "OLD.ZIP  an earlier import\r\n\x1a");
  tree_.WriteFile("bbs/FILECFG.PRO", std::string(kFileAreaRecordSize, 'R'));
  BbsFiles before = Files();
  ProcessResult dry = RunWith("C:\\CDLIST\\DISC", {"--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  BbsFiles after = Files();
  EXPECT_TRUE(after.config == before.config);
  EXPECT_EQ(after.lists, before.lists);
  EXPECT_NE(dry.err.find("dry run: 3 areas would have been made, 3 entries written"),
            std::string::npos)
      << dry.err;

  ProcessResult real = RunWith("C:\\CDLIST\\DISC");
  EXPECT_EQ(real.status, 0);
  EXPECT_EQ(dry.out, real.out);
}

// --quiet: a clean run with a warning says nothing; one that left something
// out still says it.
TEST_F(SafeRunTest, QuietSpeaksOnlyWhenSomethingIsLeftOut) {
  MakeAreas(1);
  ASSERT_EQ(RunWith("C:\\CDLIST\\DISC").status, 0);
  ProcessResult warned = RunWith("C:\\CDLIST\\DISC", {"--quiet", "--allow-reimport"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "");

  // D:\D0\ and five names of 12 characters: 66 characters.
  std::string deep = "cd/D0";
  for (int i = 0; i < 5; ++i) deep += "/ABCDEFGH.IJK";
  tree_.MakeDirectory(deep);
  ProcessResult left_out = RunWith("C:\\CDLIST\\DISC", {"--quiet", "--allow-reimport"});
  EXPECT_EQ(left_out.status, 1);
  EXPECT_NE(left_out.err.find("is left out"), std::string::npos) << left_out.err;
  EXPECT_NE(left_out.err.find("left out: 1 directory with a path over 63"), std::string::npos)
      << left_out.err;
}

// Switches joined without a blank read as DOS read them, with a warning.
TEST_F(SafeRunTest, JoinedSwitchesAreWarned) {
  MakeAreas(1);
  ProcessResult joined = Run({"/A1/G1", "/PD:", "/NC:\\CDLIST\\DISC"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_NE(joined.err.find("/A1/G1 is read as /A1 /G1, as DOS reads it: put a blank between"),
            std::string::npos)
      << joined.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

// The drives can come from a DOSBox configuration; a VORN_DRIVE_X
// variable still wins for its drive.
TEST_F(SafeRunTest, DrivesFromADosboxConfiguration) {
  MakeAreas(1);
  tree_.WriteFile("dosbox.conf", "[autoexec]\nmount d cd\nmount c /nonexistent\n");
  options_.env.erase("VORN_DRIVE_D");
  ProcessResult result = RunWith("C:\\CDLIST\\DISC", {"--dosbox-conf", tree_.Path("dosbox.conf")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);

  ProcessResult missing = RunWith("C:\\CDLIST\\DISC", {"--dosbox-conf=" + tree_.Path("none")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

// --dosbox-conf before the switches, without a file: the newest of DOSBox's
// own configurations in ~/.dosbox, named in a note.
TEST_F(SafeRunTest, DrivesFromDosboxsOwnConfiguration) {
  MakeAreas(1);
  options_.env.erase("VORN_DRIVE_D");
  options_.env["HOME"] = tree_.Path("home");
  ProcessResult none = RunWith("C:\\CDLIST\\DISC", {"--dosbox-conf"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("--dosbox-conf without a file looks for DOSBox's configuration in "
                          "~/.dosbox, but it cannot be read"),
            std::string::npos)
      << none.err;
  ExpectNothingWritten(none);

  tree_.WriteFile("home/.dosbox/dosbox-0.74-2.conf", "[autoexec]\nmount d /nonexistent\n");
  tree_.WriteFile("home/.dosbox/dosbox-0.74-3.conf",
                  "[autoexec]\nmount d \"" + tree_.Path("cd") + "\"\n");
  ProcessResult result = RunWith("C:\\CDLIST\\DISC", {"--dosbox-conf"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(
      result.err.find("DOSBox configuration " + tree_.Path("home/.dosbox/dosbox-0.74-3.conf") +
                      ", the newest of the 2 dosbox-*.conf in ~/.dosbox"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
}

}  // namespace
}  // namespace vorn::testing
