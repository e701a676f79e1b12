// The mistakes an operator makes, run with the built program on real files:
// each is stopped before anything reaches the BBS, or warned about, with the
// screen a run shows up to where it meets it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "control/run_main.h"
#include "datafiles/file_area_record.h"
#include "doubles/console_texts.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

const std::string kPrefix = "/NC:\\CDLIST\\DISC";

size_t CountLines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The tables' set-ups reach the tree and the options.
class OperatorMistakesTest : public CdAndBbsTest {
 public:
  using CdAndBbsTest::Config;
  using CdAndBbsTest::options_;
  using CdAndBbsTest::Run;
  using CdAndBbsTest::tree_;

  // The usual switches, then `more`.
  ProcessResult RunWith(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"/A1", "/G1", "/PD:", kPrefix};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // The directory cd/NAME with a list of one present file.
  void MakeArea(const std::string& name) {
    tree_.WriteFile("cd/" + name + "/FILES.BBS", CrLf({"GAME.ZIP      A game"}));
    tree_.MakeFile("cd/" + name + "/GAME.ZIP", 1000, 1995, 6, 1);
  }

  BbsFiles Files() const { return ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST"); }
};

// Every mistake refused before the first write: status 1, one message on
// standard error that names it, FILECFG.PRO and the list directory as they
// were, and the console as far as the run came: the banner for a command
// line, the first area's lines for what the BBS side holds.
TEST_F(OperatorMistakesTest, MistakesAreRefusedBeforeTheFirstWrite) {
  const std::string banner = BannerText();
  const std::string first_area = banner + kGetting + Processing("D:\\GAMES\\") + Area("GAMES");
  // 31 characters, then a /P path that ends past the 80th.
  const std::string long_path = "/PD:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";
  struct Case {
    std::string what;
    std::function<void(OperatorMistakesTest&)> stage;
    std::vector<std::string> args;
    std::string message;  // part of the one line on standard error
    std::string console;
  };
  const std::vector<Case> cases = {
      {"a level that is letters",
       nullptr,
       {"/Aabc", "/G1", "/PD:", kPrefix},
       "the /A value ABC is not a number",
       banner},
      {"a level with a letter after it",
       nullptr,
       {"/A3S", "/G1", "/PD:", kPrefix},
       "the /A value 3S is not a number",
       banner},
      {"a group with a letter after it",
       nullptr,
       {"/A1", "/G1x", "/PD:", kPrefix},
       "the /G value 1X is not a number",
       banner},
      {"a start column that is a letter",
       nullptr,
       {"/A1", "/G1", "/PD:", kPrefix, "/CX"},
       "the /C value X is not a number",
       banner},
      {"a command line cut inside /P",
       nullptr,
       {"/A1", "/G1", kPrefix, "/C14", long_path},
       "only its first 80 are read, which cuts the /P value",
       banner},
      {"a command line that drops /F",
       nullptr,
       {"/A1", "/G1",
        "/PD:", "/NC:\\CDLIST\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\DISC", "/C14",
        "/FLIST.TXT"},
       "which drops /F",
       banner},
      {"a second import",
       [](OperatorMistakesTest& t) { ASSERT_EQ(t.RunWith().status, 0); },
       {"/A1", "/G1", "/PD:", kPrefix},
       "1 of the 1 areas to be made stand in FILECFG.PRO already with the same file directory "
       "and list file (D:\\GAMES\\ as C:\\CDLIST\\DISC0.BBS): this disc was imported before. "
       "Give --skip-imported",
       first_area},
      {"a second disc under the first disc's /N",
       [](OperatorMistakesTest& t) {
         t.MakeArea("OTHER/ALPHA");
         ASSERT_EQ(t.Run({"/A1", "/G1", "/PD:\\OTHER", kPrefix}).status, 0);
       },
       {"/A1", "/G1", "/PD:", kPrefix},
       "directory D:\\GAMES\\ would be written to the list file C:\\CDLIST\\DISC0.BBS, which "
       "FILECFG.PRO names already for the area ALPHA of D:\\OTHER\\ALPHA\\: the two areas would "
       "share one list. Give /N a prefix whose lists no area names, such as /NC:\\CDLIST\\DISCA",
       first_area},
      {"a FILECFG.PRO of broken records",
       [](OperatorMistakesTest& t) { t.tree_.WriteFile("bbs/FILECFG.PRO", std::string(300, 'R')); },
       {"/A1", "/G1", "/PD:", kPrefix},
       "FILECFG.PRO is 300 bytes long: 1 whole record of 266 bytes and 34 bytes more",
       first_area},
      {"an /N directory that is no 8.3 name",
       [](OperatorMistakesTest& t) { t.tree_.MakeDirectory("bbs/LONGDIRECTORY"); },
       {"/A1", "/G1", "/PD:", "/NC:\\LONGDIRECTORY\\D"},
       "the /N directory C:\\LONGDIRECTORY\\ holds LONGDIRECTORY, which is not a DOS 8.3 name",
       first_area},
      {"an /N directory two host names reach",
       [](OperatorMistakesTest& t) { t.tree_.MakeDirectory("bbs/cdlist"); },
       {"/A1", "/G1", "/PD:", kPrefix},
       "C:\\CDLIST\\ is reached by host names that differ only in case (CDLIST, cdlist)",
       first_area},
  };
  for (const Case& c : cases) {
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    MakeArea("GAMES");
    if (c.stage) c.stage(*this);
    const BbsFiles before = Files();
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.what << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << "\n" << result.err;
    EXPECT_EQ(CountLines(result.err), 1u) << c.what << "\n" << result.err;
    EXPECT_EQ(result.out, c.console) << c.what;
    const BbsFiles after = Files();
    EXPECT_TRUE(after.config == before.config) << c.what;
    EXPECT_EQ(after.lists, before.lists) << c.what;
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    for (const auto& [name, bytes] : after.lists) unlink(tree_.Path("bbs/CDLIST/" + name).c_str());
    rmdir(tree_.Path("bbs/cdlist").c_str());
  }
}

// What the options let through, and what a tail longer than 80 characters
// keeps when its cut drops nothing.
TEST_F(OperatorMistakesTest, WhatTheOptionsLetThrough) {
  MakeArea("GAMES");
  ASSERT_EQ(RunWith().status, 0);
  const std::string one = Config();

  ProcessResult again = RunWith({"--allow-reimport"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Config(), one + one);

  ProcessResult skipped = RunWith({"--skip-imported"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(Config(), one + one);

  tree_.WriteFile("bbs/FILECFG.PRO", one + "R");
  ProcessResult misaligned = RunWith({"--allow-misaligned", "--allow-reimport"});
  EXPECT_EQ(misaligned.status, 0) << misaligned.err;
  EXPECT_EQ(Config(), one + "R" + one);

  // Blanks past the 80th character cut no switch.
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  ProcessResult blanks = RunWith({std::string(70, ' ')});
  EXPECT_EQ(blanks.status, 0) << blanks.err;
  EXPECT_EQ(Config(), one);
}

// --skip-imported writes the list of an area whose list is empty (a damaged
// image read before) or missing, under the record's name, with no second
// record; a list that holds lines is left as it is.
TEST_F(OperatorMistakesTest, SkipImportedWritesAnEmptiedList) {
  MakeArea("GAMES");
  ASSERT_EQ(RunWith().status, 0);
  const std::string config = Config();
  const std::string list = tree_.ReadFile("bbs/CDLIST/DISC0.BBS");
  ASSERT_FALSE(list.empty());
  for (bool removed : {false, true}) {
    if (removed) {
      unlink(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
    } else {
      tree_.WriteFile("bbs/CDLIST/DISC0.BBS", "");
    }
    ProcessResult result = RunWith({"--skip-imported"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Config(), config) << removed;
    EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), list) << removed;
  }
  ProcessResult again = RunWith({"--skip-imported"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Config(), config);
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), list);
}

// A list is told as appended to only when a line went after its old ones.
TEST_F(OperatorMistakesTest, AListIsAppendedToOnlyWhenALineIsAdded) {
  MakeArea("GAMES");
  ASSERT_EQ(RunWith().status, 0);
  const std::string list = tree_.ReadFile("bbs/CDLIST/DISC0.BBS");
  unlink(tree_.Path("cd/GAMES/GAME.ZIP").c_str());
  ProcessResult nothing_added = RunWith({"--allow-reimport"});
  EXPECT_EQ(nothing_added.status, 0) << nothing_added.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), list);
  EXPECT_EQ(nothing_added.err.find("already held lines"), std::string::npos) << nothing_added.err;
  EXPECT_NE(nothing_added.err.find("the area of D:\\GAMES\\ has no entry"), std::string::npos)
      << nothing_added.err;

  MakeArea("GAMES");
  ProcessResult added = RunWith({"--allow-reimport"});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC0.BBS"), list + list);
  EXPECT_NE(added.err.find("C:\\CDLIST\\DISC0.BBS already held lines: this run's lines went"),
            std::string::npos)
      << added.err;
  EXPECT_NE(added.err.find("1 list file already held lines and was appended to"), std::string::npos)
      << added.err;
}

// Numbers outside their field keep the reading DOS gives them, and say what
// is stored.
TEST_F(OperatorMistakesTest, NumbersOutsideTheirFieldAreWarned) {
  MakeArea("GAMES");
  ProcessResult result = Run({"/A-1", "/G257", "/PD:", kPrefix});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("the /A value -1 is stored as 65535"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the /G value 257 is stored as 1"), std::string::npos) << result.err;
  std::string record = Config();
  ASSERT_EQ(record.size(), kFileAreaRecordSize);
  EXPECT_EQ(static_cast<uint8_t>(record[240]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(record[241]), 0xFF);
  EXPECT_EQ(record[253], 1);
}

// The BBS side is needed only when an area is made: a disc with no list
// anywhere ends as any run does, whatever FILECFG.PRO and the /N directory
// are, with a note and status 1.
TEST_F(OperatorMistakesTest, NothingImportedIsToldAndIsStatusOne) {
  tree_.MakeDirectory("cd/EMPTY");
  unlink(tree_.Path("bbs/FILECFG.PRO").c_str());
  ProcessResult result = Run({"/A1", "/G1", "/PD:", "/NC:\\NOWHERE\\DISC"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\EMPTY\\") + kDone);
  EXPECT_NE(result.err.find("nothing was imported: no directory below D:\\ holds a list FILES.BBS"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(tree_.Exists("bbs/FILECFG.PRO"));
}

// Numbers belong to directories: eleven of them, only the first with a list,
// need one list name, which DISCABC gives.
TEST_F(OperatorMistakesTest, NamesAreCheckedForTheAreasNumbers) {
  MakeArea("D00");
  for (int k = 1; k <= 10; ++k)
    tree_.MakeDirectory("cd/D" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  ProcessResult fits = Run({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISCABC"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
  EXPECT_TRUE(tree_.Exists("bbs/CDLIST/DISCABC0.BBS"));

  // The eleventh with a list too: its number, 10, has no name.
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  unlink(tree_.Path("bbs/CDLIST/DISCABC0.BBS").c_str());
  MakeArea("D10");
  ProcessResult over = Run({"/A1", "/G1", "/PD:", "/NC:\\CDLIST\\DISCABC"});
  EXPECT_EQ(over.status, 1) << over.err;
  EXPECT_NE(over.err.find("directory D:\\D10\\ becomes area number 10"), std::string::npos)
      << over.err;
  EXPECT_EQ(Config(), "");
}

// A failure the BBS side meets is shown where a run meets it: after the
// lines of the directories before the first area and that area's "AREA:"
// line, then the window, then the status; nothing written.
TEST_F(OperatorMistakesTest, TheConsoleRunsUpToTheFailure) {
  tree_.MakeDirectory("cd/BARE");
  MakeArea("GAMES");
  const std::string console = BannerText() + kGetting + Processing("D:\\BARE\\") +
                              Processing("D:\\GAMES\\") + Area("GAMES");
  unlink(tree_.Path("bbs/FILECFG.PRO").c_str());
  ProcessResult missing = RunWith();
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, console);
  EXPECT_NE(missing.err.find("The creation of FILECFG.PRO"), std::string::npos) << missing.err;
  // Where it was looked for, as the host and DOS name it, and what to do.
  EXPECT_NE(missing.err.find("FILECFG.PRO is not in the current directory " + tree_.Path("bbs") +
                             " (C:\\ to DOS): VORN never creates it"),
            std::string::npos)
      << missing.err;
  EXPECT_NE(missing.err.find("touch FILECFG.PRO"), std::string::npos) << missing.err;
  EXPECT_FALSE(tree_.Exists("bbs/FILECFG.PRO"));

  tree_.WriteFile("bbs/FILECFG.PRO", "");
  ProcessResult no_list_dir = Run({"/A1", "/G1", "/PD:", "/NC:\\NOWHERE\\DISC"});
  EXPECT_EQ(no_list_dir.status, 3);
  EXPECT_EQ(no_list_dir.out, console);
  EXPECT_EQ(Config(), "");
}

// A list file is made before its record: a list that cannot be made leaves
// no record pointing at it, and a dry run finds a list directory that takes
// no new file as well.
TEST_F(OperatorMistakesTest, AListThatCannotBeMadeLeavesNoRecord) {
  MakeArea("GAMES");
  struct Case {
    std::string what;
    std::function<int(OperatorMistakesTest&)> stage;  // a descriptor to close after, or -1
    std::vector<std::string> more;
    int status;
    std::string message;
  };
  // Every open that would make a file there is refused, as a directory the
  // user may not write refuses it: the list's creation in a run, the probe
  // of its directory in a dry run.
  auto refuse_creation = [](const std::string& path) {
    return [path](OperatorMistakesTest& t) {
      PreloadFaultShim(&t.options_);
      t.options_.env["VORN_FAULT_CALL"] = "openat";
      t.options_.env["VORN_FAULT_PATH"] = path;
      t.options_.env["VORN_FAULT_CREATING"] = "1";
      t.options_.env["VORN_FAULT_NTH"] = "1";
      t.options_.env["VORN_FAULT_MODE"] = "persist";
      t.options_.env["VORN_FAULT_ERRNO"] = "EACCES";
      return -1;
    };
  };
  const std::vector<Case> cases = {
      {"a directory in its place",
       [](OperatorMistakesTest& t) {
         t.tree_.MakeDirectory("bbs/CDLIST/DISC0.BBS");
         return -1;
       },
       {},
       5,
       "Error: 5 - Access Denied"},
      {"locked by another program",
       [](OperatorMistakesTest& t) {
         t.tree_.WriteFile("bbs/CDLIST/DISC0.BBS", "");
         int fd = open(t.tree_.Path("bbs/CDLIST/DISC0.BBS").c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(flock(fd, LOCK_EX), 0);
         return fd;
       },
       {},
       32,
       "Error: 32 - File Is Alrea"},
      {"a directory that takes no new file",
       refuse_creation("DISC0.BBS"),
       {},
       2,
       "The creation of C:\\CDLIST\\DISC0.BBS"},
      {"the same in a dry run",
       refuse_creation("CDLIST"),
       {"--dry-run"},
       2,
       "The creation of C:\\CDLIST\\DISC0.BBS"},
  };
  for (const Case& c : cases) {
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    RunOptions saved = options_;
    int held = c.stage(*this);
    ProcessResult result = RunWith(c.more);
    if (held >= 0) close(held);
    options_ = saved;
    EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << "\n" << result.err;
    EXPECT_EQ(Config(), "") << c.what;
    rmdir(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
    unlink(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
  }
}

// Entries left out are counted by cause, the first ten files not found
// named; the rest counted.
TEST_F(OperatorMistakesTest, EntriesLeftOutAreCountedByCause) {
  std::vector<std::string> list = {"GAME.ZIP      A game", "NODESC.ZIP",
                                   "LONG.ZIP      " + std::string(500, 'x')};
  for (int k = 0; k < 12; ++k) list.push_back("GONE" + std::to_string(k) + ".ZIP     absent");
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf(list));
  tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1995, 6, 1);
  tree_.MakeFile("cd/GAMES/NODESC.ZIP", 1000, 1995, 6, 1);
  tree_.MakeFile("cd/GAMES/LONG.ZIP", 1000, 1995, 6, 1);
  ProcessResult result = RunWith();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("1 area made, 2 entries written; 12 listed files not found, 1 entry "
                            "without a description and 1 list line over 480 characters (cut)\n"
                            "vorn: --describe keeps the entries without a description"),
            std::string::npos)
      << result.err;
  for (int k = 0; k < 10; ++k) {
    EXPECT_NE(result.err.find("listed file D:\\GAMES\\GONE" + std::to_string(k) + ".ZIP is not"),
              std::string::npos)
        << k;
  }
  EXPECT_EQ(result.err.find("GONE10.ZIP"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("2 more listed files are not in their directories"), std::string::npos)
      << result.err;
}

// What was left out is told on standard error, which is no terminal here,
// and alike under --quiet; a clean run under --quiet says nothing.
TEST_F(OperatorMistakesTest, LeftOutEntriesAreToldWithoutATerminalAndUnderQuiet) {
  tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1995, 6, 1);
  tree_.MakeFile("cd/GAMES/LONG.ZIP", 1000, 1995, 6, 1);
  struct Case {
    std::string what;
    std::vector<std::string> list;
    std::vector<std::string> told;  // each on standard error
  };
  const std::vector<Case> cases = {
      {"an entry without a description",
       {"GAME.ZIP      A game", "LONG.ZIP"},
       {"1 area made, 1 entry written; 1 entry without a description"}},
      {"a line cut at 480 characters",
       {"LONG.ZIP      " + std::string(500, 'x')},
       {"1 area made, 1 entry written; 1 list line over 480 characters (cut)"}},
      {"an area left with no entry",
       {"GAME.ZIP"},
       {"vorn: the area of D:\\GAMES\\ has no entry: the 1 entry of its list was left out",
        "1 area made, 0 entries written; 1 entry without a description and 1 area with no entry"}},
      {"a list that names no file",
       {"   a heading, no entry"},
       {"vorn: the area of D:\\GAMES\\ has no entry: its list names no file",
        "1 area made, 0 entries written; 1 area with no entry"}},
  };
  for (const Case& c : cases) {
    for (bool quiet : {false, true}) {
      tree_.WriteFile("bbs/FILECFG.PRO", "");
      unlink(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
      tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf(c.list));
      ProcessResult result = quiet ? RunWith({"--quiet"}) : RunWith();
      EXPECT_EQ(result.status, 0) << c.what << "\n" << result.err;
      for (const std::string& told : c.told) {
        EXPECT_NE(result.err.find(told), std::string::npos) << c.what << " " << quiet << "\n"
                                                            << result.err;
      }
    }
  }
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  unlink(tree_.Path("bbs/CDLIST/DISC0.BBS").c_str());
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"GAME.ZIP      A game"}));
  ProcessResult clean = RunWith({"--quiet"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(clean.out, "");
}

// Messages that say what to do.
TEST_F(OperatorMistakesTest, MessagesSayWhatToDo) {
  MakeArea("GAMES");
  tree_.WriteFile("cd/DISC.ISO", "not a directory");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"/A1", "/G1", "/PD:"}, 1, "the required switch /N is missing: see vorn --help"},
      {{"/A1", "/G1", "/PD:", "/NC:PBCDBBSPIER"},
       1,
       "/NC:PBCDBBSPIER holds a drive but no backslash at all, so the shell probably removed "
       "the backslashes"},
      {{"/A1", "/G1", "/PD:GAMESOLD", kPrefix},
       3,
       "/PD:GAMESOLD holds a drive but no backslash at all, so the shell probably removed"},
      {{"/A1", "/G1", "/PD:\\DISC.ISO", kPrefix}, 3, "the /P path D:\\DISC.ISO is a file"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args.back() << "\n" << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(Config(), "");
  }
}

}  // namespace
}  // namespace vorn::testing
