// Command lines as a shell hands them over, run with the built program: each
// means one thing or is refused with status 1, one message that names the
// word concerned, the banner alone on the console and nothing written on the
// BBS side.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cd_and_bbs.h"
#include "control/run_main.h"
#include "datafiles/file_area_record.h"
#include "doubles/console_texts.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// Runs the built program on a small CD and BBS and compares exit status, console text and the
// bytes on the BBS side. The fixture lays out one listed game, and tests add to that tree or reset
// it before they run a command line. Two tests lean on a snapshot of the BBS directory: one proves
// that refused lines change nothing, the other that differently written lines give the same files.
// The last reads its results straight from the tree.
const std::string kPrefix = "/NC:\\CDLIST\\DISC";

// Every file below the BBS directory, by its path there, with its bytes.
std::map<std::string, std::string> BbsSide(const TempTree& tree) {
  std::map<std::string, std::string> files;
  const std::filesystem::path root = tree.Path("bbs");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().lexically_relative(root).string();
    // A directory gets a fixed marker as its value, so one that a run creates or removes changes
    // the map even when it is empty.
    files[relative] = entry.is_regular_file() ? tree.ReadFile("bbs/" + relative) : "<dir>";
  }
  return files;
}

// Counts newline characters, so text after the last newline adds nothing. A count of 1 therefore
// also requires the message to end its line.
size_t CountLines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The CD starts with one directory holding one listed file, so a plain import yields a single
// area, GAMES.
class CommandLinesTest : public CdAndBbsTest {
 protected:
  CommandLinesTest() {
    tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"GAME.ZIP      A game"}));
    tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1995, 6, 1);
  }
};

TEST_F(CommandLinesTest, EveryOtherWordIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the word the message names, as it names it
    // Left empty where the named word is check enough: a search for an empty string succeeds at
    // position 0.
    std::string says;   // more of the message
  };
  // The named word shows how the line was taken apart. The blank in /NC:\BBS\CD LIST\DISC ends the
  // value after CD, so LIST\DISC is what gets refused. /NC:BBSDISC is what a shell leaves of an
  // unquoted /NC:\BBS\DISC.
  const std::vector<Case> cases = {
      {{"-dry-run", "/A35", "/G1", "/PD:", kPrefix}, "-dry-run is no switch", "--dry-run"},
      {{"/A35", "/G1", "/PD:", kPrefix, "-quiet"}, "-quiet is no switch", "--quiet"},
      {{"/A35", "-n", "/G1", "/PD:", kPrefix}, "-n is no switch", "begin with a slash"},
      {{"/A35", "/G1", "/PD:", kPrefix, "/X5"}, "/X5 is no switch VORN knows", ""},
      {{"/A35", "/G1", "/PD:", kPrefix, "hello"}, "the word hello is no switch", ""},
      {{"/A35", "/G1", "/?", "/PD:", kPrefix}, "/? shows the help only when", ""},
      {{"/A35", "/G1", "/PD:", kPrefix, "--", "--wait"}, "--wait is no switch", "lone --"},
      {{"/A35", "/A10", "/G1", "/PD:", kPrefix},
       "the switch /A is given twice (/A35 and /A10)",
       ""},
      {{"/A35", "/G1", "/PD:", "/NC:\\BBS\\CD LIST\\DISC"},
       "the word LIST\\DISC is no switch",
       "cannot hold a blank"},
      {{"/A", "35", "/G1", "/PD:", kPrefix}, "the /A value is empty", "/A 35"},
      {{"/A35", "/G", "1", "/PD:", kPrefix}, "the /G value is empty", "/G 1"},
      {{"/A35", "/G1", "/PD:", "/NC:BBSDISC"},
       "the /N value C:BBSDISC has a drive and no backslash",
       "shell probably removed"},
      {{"/A35", "/G1", "/PD:\\", kPrefix}, "the /P value D:\\ ends in a backslash", "/PD:,"},
      {{"/A35", "/G1", "/PD:", "/NC:/CDLIST/DISC"},
       "the switch /C is read from inside the /N value C:/CDLIST/DISC",
       "/NC:\\CDLIST\\DISC"},
      {{"/A35", "/G1", "/PD:/NC:\\X"}, "the switch /N is read from inside the /P value", ""},
      {{"--undo", "/A35", "stray"}, "the word stray is no switch", ""},
  };
  // One snapshot serves all cases, since each must leave the tree as it found it. A case that
  // writes something makes the later comparisons fail too.
  const std::map<std::string, std::string> before = BbsSide(tree_);
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << line << "\n" << result.err;
    // Searching with the program's prefix pins the named word to the start of the message, not
    // just somewhere in it.
    EXPECT_NE(result.err.find("vorn: " + c.named), std::string::npos) << line << "\n" << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << line << "\n" << result.err;
    EXPECT_NE(result.err.find("nothing was written"), std::string::npos) << line;
    EXPECT_EQ(CountLines(result.err), 1u) << line << "\n" << result.err;
    EXPECT_EQ(result.out, BannerText()) << line;
    EXPECT_EQ(BbsSide(tree_), before) << line;
  }
}

// Joined number switches, the switches in another order, lower case, the
// blanks of the shell: all the one import.
TEST_F(CommandLinesTest, OneImportHowEverItIsWritten) {
  // This run is the reference for the loop below, so the test stops here if it fails.
  ASSERT_EQ(Run({"/A35", "/G1", "/PD:", kPrefix}).status, 0);
  const std::map<std::string, std::string> one = BbsSide(tree_);
  struct Spelling {
    std::vector<std::string> args;
    bool joined;  // warned to put a blank between the switches
  };
  // The fourth line adds /C14 and /FFILES.BBS and must still give the same files. The last passes
  // three switches as one argument, but blanks already part them, so no warning is due.
  const std::vector<Spelling> spellings = {
      {{"/A35/G1", "/PD:", kPrefix}, true},
      {{"/G1/A35", "/PD:", kPrefix}, true},
      {{kPrefix, "/pd:", "/g1", "/a35"}, false},
      {{"/A35", "/G1", "/PD:", kPrefix, "/C14/FFILES.BBS"}, true},
      {{"/A35  /G1   /PD:", kPrefix}, false},
  };
  for (const auto& [args, joined] : spellings) {
    // Each spelling starts from an empty FILECFG.PRO and an empty list directory. Without the
    // reset, what the previous run wrote would still be there and the comparison with the
    // reference would prove nothing.
    std::filesystem::remove_all(tree_.Path("bbs/CDLIST"));
    tree_.MakeDirectory("bbs/CDLIST");
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    ProcessResult result = Run(args);
    EXPECT_EQ(result.status, 0) << args[0] << "\n" << result.err;
    EXPECT_EQ(result.out, BannerText() + kGetting + Processing("D:\\GAMES\\") + Area("GAMES") +
                              Filename("GAME.ZIP") + kListEnd + kDone)
        << args[0];
    // Compares both ways: the warning must appear for joined switches and must be absent
    // otherwise.
    EXPECT_EQ(result.err.find("put a blank between the switches") != std::string::npos, joined)
        << result.err;
    // Not const, because operator[] is used on it: a file the run failed to write reads as empty
    // and shows up as a mismatch. The reference uses at(), which throws if the first run left the
    // file out.
    std::map<std::string, std::string> files = BbsSide(tree_);
    EXPECT_EQ(files["FILECFG.PRO"], one.at("FILECFG.PRO")) << args[0];
    EXPECT_EQ(files["CDLIST/DISC0.BBS"], one.at("CDLIST/DISC0.BBS")) << args[0];
  }
}

// /F takes a whole 8.3 name, 12 characters with its point.
TEST_F(CommandLinesTest, AListNameOfTwelveCharacters) {
  // GAMES from the fixture has a FILES.BBS but no 00_INDEX.TXT, so UTILS is the one directory with
  // a list of the name given. The switch spells that name in lower case, the disc in upper case.
  tree_.WriteFile("cd/UTILS/00_INDEX.TXT", CrLf({"TOOL.ZIP      A tool"}));
  tree_.MakeFile("cd/UTILS/TOOL.ZIP", 1000, 1995, 6, 1);
  ProcessResult result = Run({"/A35", "/G1", "/PD:", kPrefix, "/F00_index.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Config().size(), kFileAreaRecordSize);
  // The list is expected under number 1, not 0, although one record is written. Comparing the
  // first 8 characters checks the file name and leaves the column layout out of it.
  EXPECT_EQ(tree_.ReadFile("bbs/CDLIST/DISC1.BBS").substr(0, 8), "TOOL.ZIP");
}

}  // namespace
}  // namespace vorn::testing
