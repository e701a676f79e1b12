/*
 * Follows a command line from typed text to run state: the tail is upper-cased and fitted to 80
 * characters, checked for its required switches, then read into the fields of a RunState. The
 * tables give one tail or text per row and stream it into the failure message, so a failing row
 * can be told apart. The usage tests go the other way: they print the usage and feed its example
 * back through the same reading.
 */
#include "control/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/string_console.h"

namespace vorn {
namespace {

// Gives each row a fresh state, since ReadSwitches stores into it and one row's values could
// otherwise pass for the next one's.
RunState StateFor(std::string_view tail) {
  RunState state;
  ReadCommandLine(state, tail);
  return state;
}

TEST(SwitchesTest, ReadsValues) {
  struct Case {
    std::string tail;
    int16_t access;
    int16_t group;
    std::string path;
    std::string prefix;
    int32_t column;
    std::string list_name;
  };
  const std::vector<Case> cases = {
      {" /A35 /G1 /PD: /NC:\\PB\\CDBBS\\PIER /C14 /FFILES.BBS", 35, 1, "D:\\",
       "C:\\PB\\CDBBS\\PIER", 14, "FILES.BBS"},
      {" /a35 /g1 /pd: /nc:\\pb\\cdbbs\\pier", 35, 1, "D:\\", "C:\\PB\\CDBBS\\PIER", 14,
       "FILES.BBS"},
      {" /A1 /G1 /PD: /NX /C /F", 1, 1, "D:\\", "X", 14, ""},
      {" /A12X /GX /PD: /NX", 12, 0, "D:\\", "X", 14, "FILES.BBS"},
      {" /A-5 /G256 /PD: /NX", -5, 256, "D:\\", "X", 14, "FILES.BBS"},
      {" /A70000 /G-1 /PD: /NX /C40", 4464, -1, "D:\\", "X", 40, "FILES.BBS"},
      {" /G1/A35 /PD: /NX", 35, 1, "D:\\", "X", 14, "FILES.BBS"},
      {" /A1 /G1 /PD: /NX /FLONGFILENAME.TXT", 1, 1, "D:\\", "X", 14, "LONGFILENAME"},
      {" /A1 /G1 /PD: /NX /F00_index.txt", 1, 1, "D:\\", "X", 14, "00_INDEX.TXT"},
      {" /A1 /G1 /NC:/PX /PD:", 1, 1, "X\\", "C:/PX", 14, "FILES.BBS"},
      {" /A\"35\" /G1 /P /N", 0, 1, "\\", "", 14, "FILES.BBS"},
      {" /A3.9 /G1E1 /PD:\\CD\\ /NX /C2D1", 3, 10, "D:\\CD\\\\", "X", 20, "FILES.BBS"},
  };
  for (const Case& c : cases) {
    RunState state = StateFor(c.tail);
    ASSERT_TRUE(HasRequiredSwitches(state)) << c.tail;
    std::string problem;
    EXPECT_TRUE(ReadSwitches(state, &problem)) << c.tail << ": " << problem;
    EXPECT_EQ(state.AccessLevel, c.access) << c.tail;
    EXPECT_EQ(state.GroupNumber, c.group) << c.tail;
    EXPECT_EQ(state.CurrentPath.value(), c.path) << c.tail;
    EXPECT_EQ(state.ListNamePrefix.Trimmed(), c.prefix) << c.tail;
    // Trimmed hides the fill, so the width is checked apart: 64 characters whatever was typed,
    // even for an empty /N.
    EXPECT_EQ(state.ListNamePrefix.view().size(), 64u);
    EXPECT_EQ(state.StartColumn, c.column) << c.tail;
    EXPECT_EQ(state.CdListName.value(), c.list_name) << c.tail;
  }
}

TEST(SwitchesTest, RequiredSwitches) {
  struct Case {
    std::string tail;
    bool present;
  };
  // Presence alone counts, so /N and /P without values pass. The last row has 13 characters before
  // its 70 X's, which puts the required /N past 80; the row above it loses only the optional /C1.
  const std::vector<Case> cases = {
      {"", false},
      {" /A1 /G1 /PD:", false},
      {" /A1 /G1 /N /P", true},
      // A switch that starts after the 80th character is not seen.
      {" /A1 /G1 /PD: /N" + std::string(70, 'X') + " /C1", true},
      {" /A1 /G1 /PD:" + std::string(70, 'X') + " /NX", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasRequiredSwitches(StateFor(c.tail)), c.present) << c.tail;
  }
}

TEST(SwitchesTest, CommandLineIsCutAndFilledTo80) {
  RunState state = StateFor(" /nabc" + std::string(100, 'z'));
  EXPECT_EQ(state.CommandLine.view().size(), 80u);
  EXPECT_EQ(state.CommandLine.view().substr(0, 6), " /NABC");
  // The value starts after the leading blank and the two characters of /N and, with no blank
  // behind it, fills the line: 80 - 3 = 77.
  EXPECT_EQ(SwitchValue(state, "/N").size(), 77u);
  EXPECT_EQ(StateFor("").CommandLine.view(), std::string(80, ' '));
}

TEST(SwitchesTest, SwitchNumber) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // An exponent without digits is left out, so 1E and 1E+ read as 1, while 2E-1 is 0.2 and becomes
  // 0. The lowest value is a subtraction because 2147483648 does not fit a 32-bit int.
  const std::vector<Case> cases = {
      {"35", 35},
      {"+7", 7},
      {"-5", -5},
      {"12X", 12},
      {"X", 0},
      {"", 0},
      {"3.99", 3},
      {"-3.99", -3},
      {".5", 0},
      {"1E2", 100},
      {"1D2", 100},
      {"1E", 1},
      {"1E+", 1},
      {"2E-1", 0},
      {"1.5E1", 15},
      {"-", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(SwitchNumber(c.text), c.value) << c.text;
}

TEST(SwitchesTest, RefusesValuesThatCannotBeUsed) {
  struct Case {
    std::string tail;
    std::string problem;
  };
  // This is 3 + 60 = 63 characters, one too many once the backslash is added. With the 14
  // characters before it the line is 77 long, so the path is refused for its length and not cut at
  // 80 first.
  const std::string deep = "D:\\" + std::string(60, 'P');
  const std::vector<Case> cases = {
      {" /A1 /G1 /PD: /NX /C0", "the start column /C0 is outside 1 to 480"},
      {" /A1 /G1 /PD: /NX /C481", "the start column /C481 is outside 1 to 480"},
      {" /A1 /G1 /PD: /NX /C-3", "the start column /C-3 is outside 1 to 480"},
      {" /A1 /G1 /N /P" + deep, "the /P path " + deep + "\\ is longer than 63 characters"},
  };
  for (const Case& c : cases) {
    RunState state = StateFor(c.tail);
    std::string problem;
    EXPECT_FALSE(ReadSwitches(state, &problem)) << c.tail;
    EXPECT_EQ(problem, c.problem);
  }
  // The limits themselves are taken.
  for (const std::string& tail :
       {std::string(" /A1 /G1 /PD: /NX /C480"), " /A1 /G1 /N /P" + deep.substr(0, 62)}) {
    RunState state = StateFor(tail);
    std::string problem;
    EXPECT_TRUE(ReadSwitches(state, &problem)) << problem;
  }
}

// The usage's bytes as the DOS program shows them.
TEST(SwitchesTest, UsageIsByteForByteTheSame) {
  StringConsole console;
  PrintUsage(console);
  EXPECT_EQ(console.bytes,
            "Syntax:\r\n"
            "VORN /A\"ACCESS LEVEL\" /G\"GROUP #1\" /P\"PATH\" /N\"NAME\" /C\"START COL\" "
            "/F\"FILES.BBS\"\r\n"
            "Example: VORN /A35 /G1 /PD: /NC:\\PB\\CDBBS\\PIER /C14 /FFILES.BBS\r\n\r\n");
  EXPECT_EQ(UsageText(), console.bytes);
}

// The usage's example, typed as a command line, does what the usage says.
TEST(SwitchesTest, UsageExampleIsACommandLineThatWorks) {
  StringConsole console;
  PrintUsage(console);
  const std::string_view example = "Example: VORN";
  size_t at = console.bytes.find(example);
  ASSERT_NE(at, std::string::npos) << console.bytes;
  // Stepping over the program name leaves the blank before /A35 in front, the shape CommandTail
  // gives. The CR LF is left out below, or it would end up in the /F value.
  at += example.size();
  std::string tail = console.bytes.substr(at, console.bytes.find("\r\n", at) - at);
  RunState state = StateFor(tail);
  ASSERT_TRUE(HasRequiredSwitches(state));
  std::string problem;
  ASSERT_TRUE(ReadSwitches(state, &problem)) << problem;
  EXPECT_EQ(state.AccessLevel, 35);
  EXPECT_EQ(state.GroupNumber, 1);
  EXPECT_EQ(state.CurrentPath.value(), "D:\\");
  EXPECT_EQ(state.ListNamePrefix.Trimmed(), "C:\\PB\\CDBBS\\PIER");
  EXPECT_EQ(state.StartColumn, 14);
  EXPECT_EQ(state.CdListName.value(), "FILES.BBS");
}

// The usage names every switch in its syntax line and gives it in its example.
TEST(SwitchesTest, UsageNamesEverySwitch) {
  StringConsole console;
  PrintUsage(console);
  const std::string& usage = console.bytes;
  size_t example = usage.find("Example:");
  ASSERT_NE(example, std::string::npos) << usage;
  for (const SwitchDefinition& entry : SwitchTable()) {
    // In the syntax line a quote follows the code directly, while the example has /A35. A switch
    // that is not found gives npos, the largest size_t, so the comparison below fails for it too.
    size_t named = usage.find(std::string(entry.code) + "\"");
    EXPECT_LT(named, example) << entry.code;
    EXPECT_NE(usage.find(std::string(entry.code), example), std::string::npos) << entry.code;
  }
}

TEST(SwitchesTest, CommandTail) {
  // The case stays as typed here; upper-casing comes later, in ReadCommandLine.
  EXPECT_EQ(CommandTail({"/A1", "/Pd:"}), " /A1 /Pd:");
  EXPECT_EQ(CommandTail({}), "");
}

TEST(SwitchesTest, OnlyATailOfSlashQuestionMarkAsksForHelp) {
  struct Case {
    const char* tail;
    bool help;
  } cases[] = {
      {" /?", true},      {"   /?  ", true}, {"", false},
      {" /? /A1", false},  // among switches it is no switch
      {" /A1 /?", false}, {" /P/?", false},  {" /??", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AsksForHelp(c.tail), c.help) << c.tail;
}

}  // namespace
}  // namespace vorn
