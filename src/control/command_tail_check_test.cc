/*
 * Runs tables of command tails through CheckCommandTail and compares the messages it returns. The
 * first test covers tails that are read silently and tails that are refused, the second covers
 * words that join several switches and are read with a warning. Messages are matched by how they
 * begin, plus a further text where a row gives one, so the wording between may change freely.
 */
#include "control/command_tail_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// A /P and an /N value that pass the path checks, so that a row fails only for the switch it is
// about. The leading blank lets it be appended straight to another word.
const std::string kRest = " /PD: /NC:\\CDLIST\\DISC";

TEST(CommandTailCheckTest, EveryWordIsOneSwitchGivenOnce) {
  struct Case {
    std::string tail;
    std::string problem;  // how the message begins; empty: read
    std::string holds;    // a further text the message holds
  };
  // A row's message also depends on the order of the checks, as the first problem found ends the
  // run through the words. In /NC:/PX /PD: the first word splits into /N with C: and /P with X,
  // and it is refused there, before the second /P could be reported as given twice. In /A/G1 the
  // empty /A value is found before the joined /G matters.
  const Case cases[] = {
      {" /A35 /G1" + kRest, "", ""},
      {" /a35 /g1 /pd: /nc:\\cdlist\\disc /c14 /ffiles.bbs", "", ""},
      {"", "", ""},
      {" /A35 /G1 /C /F" + kRest, "", ""},
      {" /A35 /G1 /P /N", "", ""},
      {" /A35 /G1" + kRest + " hello", "the word hello is no switch", "/A, /G, /P, /N, /C and /F"},
      {" /A35 /G1" + kRest + " /X5", "/X5 is no switch VORN knows", ""},
      {" /A35 /G1" + kRest + " /?", "/? shows the help only when it is the whole", ""},
      {" /A35 /G1" + kRest + " -dry-run", "-dry-run is no switch", "two dashes, as in --dry-run;"},
      {" -report=x.txt /A35 /G1" + kRest, "-report=x.txt is no switch", "as in --report=x.txt"},
      {" /A35 -n /G1" + kRest, "-n is no switch: DOS switches begin with a slash", ""},
      {" /A35 /G1" + kRest + " --quiet", "--quiet is no switch: it comes after a lone --", ""},
      {" /A35 /G1" + kRest + " -", "- is no switch", ""},
      {" /A35 /G1 /PD: /NC:\\BBS\\CD LIST\\DISC", "the word LIST\\DISC is no switch",
       "the rest of the /N value C:\\BBS\\CD, that value cannot hold a blank"},
      {" /A35 /A10 /G1" + kRest, "the switch /A is given twice (/A35 and /A10)", ""},
      {" /A35 /G1" + kRest + " /C14 /c20", "the switch /C is given twice (/C14 and /c20)", ""},
      {" /A1 /G1 /NC:/PX /PD:", "the switch /P is read from inside the /N value C:/PX",
       "as in /NC:\\PX"},
      {" /A35 /G1 /PD: /NC:/CDLIST/DISC",
       "the switch /C is read from inside the /N value C:/CDLIST/DISC",
       "DOS paths take backslashes, as in /NC:\\CDLIST\\DISC"},
      {" /A35 /G1 /PD:/NC:\\X", "the switch /N is read from inside the /P value D:/NC:\\X", ""},
      {" /A35 /G1 /PD: /NX /FFILES.BBS/C40",
       "the switch /C is read from inside the /F value FILES.BBS/C40",
       "put a blank between the switches"},
      {" /A 35 /G1" + kRest, "the /A value is empty", "(/A 35 has a blank between them)"},
      {" /A35 /G" + kRest, "the /G value is empty", "as in /G1"},
      {" /A35 /G1 /C 40" + kRest, "the word 40 is no switch",
       "the /C value, write it right "
       "after the letter, as in /C40;"},
      {" /A/G1" + kRest, "the /A value is empty", ""},
      {" /A35 /G1 /PD: /NC:BBSDISC", "the /N value C:BBSDISC has a drive and no backslash",
       "the shell probably removed the backslashes"},
      {" /A35 /G1 /PD: /NC:BBS\\DISC", "the /N value C:BBS\\DISC has a drive",
       "as in /NC:\\BBS\\DISC"},
      {" /A35 /G1 /PD: /NC:", "the /N value C: has a drive", ""},
      {" /A35 /G1 /PD:\\ /NX", "the /P value D:\\ ends in a backslash",
       "give /PD:, which is the whole disc"},
      {" /A35 /G1 /PD:\\CD\\\\ /NX", "the /P value D:\\CD\\\\ ends in a backslash",
       "give /PD:\\CD;"},
      {" /A35 /G1 /P\\ /NX", "the /P value \\ ends", "/P with no value for the root"},
  };
  for (const Case& c : cases) {
    TailCheck check = CheckCommandTail(c.tail);
    // A tail that is read here must also give no warning; one that is read with a warning belongs
    // in the next test.
    if (c.problem.empty()) {
      EXPECT_EQ(check.problem, "") << c.tail;
      EXPECT_TRUE(check.warnings.empty()) << c.tail;
      continue;
    }
    // rfind with position 0 can match only at the start, so this tests how the message begins.
    EXPECT_EQ(check.problem.rfind(c.problem, 0), 0u) << c.tail << "\n" << check.problem;
    EXPECT_NE(check.problem.find(c.holds), std::string::npos) << c.tail << "\n" << check.problem;
    EXPECT_TRUE(check.problem.ends_with("; nothing was written")) << check.problem;
  }
}

// A number switch followed directly by the next switch reads as DOS read
// it, with a warning.
TEST(CommandTailCheckTest, JoinedNumberSwitchesAreReadWithAWarning) {
  struct Case {
    std::string tail;
    std::string warning;
  };
  // The warning names the word upper-cased, however it was typed. It comes once for a word, not
  // once for each joint: /A35/G1/C40 holds three switches and still gives one.
  const Case cases[] = {
      {" /A35/G1" + kRest, "/A35/G1 is read as /A35 /G1, as DOS reads it: put a blank"},
      {" /g1/a35" + kRest, "/G1/A35 is read as /G1 /A35"},
      {" /A35/G1/C40" + kRest, "/A35/G1/C40 is read as /A35 /G1 /C40"},
      {" /A35 /G1" + kRest + " /C14/F", "/C14/F is read as /C14 /F"},
  };
  for (const Case& c : cases) {
    TailCheck check = CheckCommandTail(c.tail);
    EXPECT_EQ(check.problem, "") << c.tail;
    // ASSERT stops the test here when the count is wrong, as the next line reads warnings[0].
    ASSERT_EQ(check.warnings.size(), 1u) << c.tail;
    EXPECT_EQ(check.warnings[0].rfind(c.warning, 0), 0u) << check.warnings[0];
  }
}

}  // namespace
}  // namespace vorn
