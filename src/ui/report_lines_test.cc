/*
 * Feeds reports to SplitReportLines and compares the whole list of lines, so an extra, missing or
 * misplaced line fails the case whose name is printed.
 */
#include "ui/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Cuts a text longer than the width as well as filling a shorter one.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(SplitReportLinesTest, WordRule) {
  struct Case {
    std::string name;
    std::string report;
    std::vector<std::string> lines;
  };
  // The name has 23 characters, so 42 blanks fill it up; they must shrink to one between words and
  // vanish before a line end.
  const std::string list_file = Padded("C:\\BBS\\CDLIST\\DISC0.BBS", 65);
  // In the missing directory case "Cause: " and the name make 30, " File could" makes 41, and 41 +
  // 1 + 3 for "not" reaches 45, so "not" starts a new line.
  const std::vector<Case> cases = {
      {"read-only FILECFG.PRO",
       "Cause: FILECFG.PRO File could not be opened\n\rFile : FILECFG.PRO\n\r"
       "Error: 5 - Access Denied" +
           std::string(74, ' ') + "\n\r",
       {"Cause: FILECFG.PRO File could not be opened", "File : FILECFG.PRO",
        "Error: 5 - Access Denied"}},
      {"missing list directory: the next word would reach 46",
       "Cause: " + list_file + " File could not be opened\n\rFile : " + list_file +
           "\n\rError: 3 - Path Not Found",
       {"Cause: C:\\BBS\\CDLIST\\DISC0.BBS File could", "not be opened",
        "File : C:\\BBS\\CDLIST\\DISC0.BBS", "Error: 3 - Path Not Found"}},
      {"runs of blanks shrink, line ends in a row give no empty line",
       "a    b\t\tc\n\r\n\r\n\rd",
       {"a b c", "d"}},
      {"a word of 45 fits a line of its own",
       "x " + std::string(45, 'w'),
       {"x", std::string(45, 'w')}},
      {"an over-long word is split at 45",
       std::string(100, 'n') + " end",
       {std::string(45, 'n'), std::string(45, 'n'), std::string(10, 'n') + " end"}},
      {"44 characters and one more word", std::string(44, 'a') + " b", {std::string(44, 'a'), "b"}},
      {"nothing but blanks", "   \n\r  ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitReportLines(c.report), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace vorn
