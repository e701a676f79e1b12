/*
 * Checks the centring of single lines, then ShowMessage with a screen that records each message
 * and returns at once, so two calls in a row can be compared without an operator.
 */
#include "ui/show_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(CentreLineTest, CentresWithoutOuterBlanks) {
  struct Case {
    std::string line;
    size_t blanks_before;
    std::string text;
  };
  // The blanks before are (45 - length + 1) / 2: "abc" gives 43 / 2 = 21 and 44 characters give 2
  // / 2 = 1, while a full line gives 1 / 2 = 0.
  const std::vector<Case> cases = {
      {"The creation of FILECFG.PRO", 9, "The creation of FILECFG.PRO"},
      {"   abc", 21, "abc"},
      {std::string(45, 'x'), 0, std::string(45, 'x')},
      {std::string(44, 'x'), 1, std::string(44, 'x')},
      {"54 - No Create Attribute", 11, "54 - No Create Attribute"},
      {"ab", 22, "ab"},
  };
  for (const Case& c : cases) {
    std::string expected = std::string(c.blanks_before, ' ') + c.text;
    // The view covers the whole line, so the blanks on the right count too.
    expected.resize(45, ' ');
    EXPECT_EQ(CentreLine(c.line).view(), expected) << c.line;
  }
  EXPECT_EQ(CentreLine("      ").view(), std::string(45, ' '));
}

class RecordingScreen : public Screen {
 public:
  void Prepare() override {}
  void SetCursor(int, int) override {}
  // Stores a copy, because ShowMessage blanks the caller's lines after the window returns.
  void MessageWindow(const MessageLines& lines) override { shown.push_back(lines); }
  HaltChoice HaltWindow(std::string_view) override { return HaltChoice::kHalt; }
  std::vector<MessageLines> shown;
};

TEST(ShowMessageTest, ShowsCentredLinesAndLeavesThemBlank) {
  RecordingScreen screen;
  MessageLines lines;
  lines.Line1.Assign("first");
  lines.Line2.Assign("second");
  ShowMessage(lines, screen);
  lines.Line1.Assign("again");
  lines.Line3.Assign("third");
  ShowMessage(lines, screen);

  ASSERT_EQ(screen.shown.size(), 2u);
  EXPECT_EQ(screen.shown[0].Line1.view(), CentreLine("first").view());
  EXPECT_EQ(screen.shown[0].Line2.view(), CentreLine("second").view());
  // The second call's caller left Line2 alone: it shows blank.
  EXPECT_EQ(screen.shown[1].Line2.view(), std::string(45, ' '));
  EXPECT_EQ(screen.shown[1].Line3.view(), CentreLine("third").view());
  EXPECT_EQ(lines.Line1.view(), std::string(45, ' '));
  EXPECT_EQ(lines.Line3.view(), std::string(45, ' '));
}

}  // namespace
}  // namespace vorn
