/*
 * Tests the messages about doubtful command lines. The number and missing-switch tests read a tail
 * into a RunState through StateFor, while the tests of the cut and of the backslash hint pass
 * plain text. Tables of cases pair an input with the text expected, where an empty text means that
 * nothing may be said.
 */
#include "control/switch_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/switches.h"

namespace vorn {
namespace {

// Goes through ReadCommandLine, so the checks see the line cut to the field's length and in upper
// case.
RunState StateFor(std::string_view tail) {
  RunState state;
  ReadCommandLine(state, tail);
  return state;
}

TEST(SwitchChecksTest, NumbersThatAreNoNumbersAreRefused) {
  struct Case {
    std::string tail;
    std::string problem;  // empty: none
    std::vector<std::string> warnings;
  };
  // Puts /P and /N on the line as well; they are of kind kPath, so the number check passes over
  // them.
  const std::string kRest = " /PD: /NX";
  // The stored values follow from the low bits: 70000 - 65536 is 4464, 257 - 256 is 1, and -1 is
  // 255 in 8 bits. 3.9 loses its fraction, and 2D1 is 20 because D marks an exponent as E does.
  // The /C warning has no part about the field, since its field_bits is 0.
  const std::vector<Case> cases = {
      {" /A35 /G1" + kRest, "", {}},
      {" /A+007 /G0 /C14" + kRest, "", {}},
      // An empty /C stands for the default column (an empty /A or /G the
      // whole tail's check refuses).
      {" /A1 /G1 /C" + kRest, "", {}},
      {" /AABC /G1" + kRest, "the /A value ABC is not a number: give it as digits, as in /A35", {}},
      {" /A3S /G1" + kRest, "the /A value 3S is not a number", {}},
      {" /A1 /G1X" + kRest, "the /G value 1X is not a number: give it as digits, as in /G1", {}},
      {" /A1 /G1 /CX" + kRest, "the /C value X is not a number: give it as digits, as in /C14", {}},
      // A switch joined to a number is its own: /G1/A35 is /G1 and /A35.
      {" /G1/A35" + kRest, "", {}},
      {" /GX/A35" + kRest, "the /G value X is not a number", {}},
      {" /A-1 /G257" + kRest,
       "",
       {"the /A value -1 is stored as 65535 (the field holds 0 to 65535 and keeps the low 16 "
        "bits)",
        "the /G value 257 is stored as 1 (the field holds 0 to 255 and keeps the low 8 bits)"}},
      {" /A70000 /G-1" + kRest,
       "",
       {"the /A value 70000 is stored as 4464 (the field holds 0 to 65535 and keeps the low 16 "
        "bits)",
        "the /G value -1 is stored as 255 (the field holds 0 to 255 and keeps the low 8 bits)"}},
      // Within the field's 16 bits read back unsigned: stored as given.
      {" /A40000 /G255" + kRest, "", {}},
      {" /A3.9 /G1E1 /C2D1" + kRest,
       "",
       {"the /A value 3.9 is stored as 3 (the field holds 0 to 65535 and keeps the low 16 bits)",
        "the /G value 1E1 is stored as 10 (the field holds 0 to 255 and keeps the low 8 bits)",
        "the /C value 2D1 is stored as 20"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    std::string problem = CheckSwitchNumbers(StateFor(c.tail), &warnings);
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.tail;
    } else {
      // Only the start has to match, so a case may leave out the advice that ends the message.
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.tail << ": " << problem;
    }
    // The order counts too: warnings come in the order of the table, /A before /G before /C.
    EXPECT_EQ(warnings, c.warnings) << c.tail;
  }
}

TEST(SwitchChecksTest, ACutThatLosesASwitchIsTold) {
  const std::string head = " /A1 /G1 /PD: /NC:\\BBS\\CDLIST\\DISC";  // 34 characters
  struct Case {
    std::string tail;
    std::string lost;  // empty: nothing lost
  };
  // The head's 34 characters, 8 for " /C14 /F" and 38 for the value make exactly 80; a 39th L is
  // cut off. With 46 blanks after the head, /FX.TXT starts at character 81 and is lost whole. The
  // head with 60 blanks is 94 long, but only blanks fall away.
  const std::vector<Case> cases = {
      {head, ""},
      {head + std::string(60, ' '), ""},
      // Exactly 80.
      {head + " /C14 /F" + std::string(38, 'L'), ""},
      {head + " /C14 /F" + std::string(39, 'L'),
       "which cuts the /F value " + std::string(39, 'L') + " to " + std::string(38, 'L')},
      {head + std::string(46, ' ') + "/FX.TXT", "which drops /F"},
      {" /A1 /G1 /PD:" + std::string(70, ' ') + "/NX", "which drops /N"},
  };
  for (const Case& c : cases) {
    std::string problem = CutTailProblem(c.tail);
    if (c.lost.empty()) {
      EXPECT_EQ(problem, "") << c.tail;
      continue;
    }
    EXPECT_NE(problem.find(c.lost), std::string::npos) << problem;
    // The two quoted parts must join up to the whole tail, split after character 80.
    EXPECT_NE(problem.find("read \"" + c.tail.substr(0, 80) + "\", after them \"" +
                           c.tail.substr(80) + "\""),
              std::string::npos)
        << problem;
  }
}

TEST(SwitchChecksTest, MissingSwitchesAreNamed) {
  EXPECT_EQ(MissingSwitchesNote(StateFor(" /A1 /G1 /PD:")),
            "the required switch /N is missing: see vorn --help; nothing was written");
  // With nothing given, all four are named in table order, and the wording changes to the plural.
  EXPECT_EQ(MissingSwitchesNote(StateFor("")),
            "the required switches /A, /G, /P and /N are missing: see vorn --help; nothing was "
            "written");
}

TEST(SwitchChecksTest, ADriveWithoutBackslashesIsHinted) {
  EXPECT_NE(BackslashesRemovedHint("/N", "C:PBCDBBSPIER").find("shell probably removed"),
            std::string::npos);
  // None of these may draw the hint: D: is too short, the next two hold separators, DISC has no
  // colon in second place, and the last is empty.
  for (std::string value : {"D:", "C:\\BBS\\DISC", "C:/BBS/DISC", "DISC", ""}) {
    EXPECT_EQ(BackslashesRemovedHint("/N", value), "") << value;
  }
}

}  // namespace
}  // namespace vorn
