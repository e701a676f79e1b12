#include "control/help_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorn {
namespace {

// The help is read in an 80-column terminal.
TEST(HelpTextTest, FitsATerminalAndEndsWithALineEnd) {
  std::istringstream lines(HelpText());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_GT(count, 1);
  EXPECT_EQ(HelpText().back(), '\n');
  EXPECT_EQ(VersionText(), std::string("vorn ") + kVersion + "\n");
}

}  // namespace
}  // namespace vorn
