/*
 * Checks WrapDescription on descriptions placed in a list line blank-filled to 480 characters, and
 * on a range whose window runs past the line's end.
 */
#include "import/wrap_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

std::vector<std::string> Wrap(const std::string& description) {
  // Name and blanks take 13 characters, so the description starts at position 14, the value of s.
  std::string line = "NAME.EXT     " + description;
  line.resize(480, ' ');
  size_t s = 14;
  size_t e = line.find_last_not_of(' ') + 1;
  std::vector<std::string_view> views;
  WrapDescription(line, s, e, &views);
  // Copies the pieces before line goes out of scope, since the views point into it.
  return std::vector<std::string>(views.begin(), views.end());
}

TEST(WrapDescriptionTest, Rules) {
  struct Case {
    std::string name;
    std::string description;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"one character", "x", {"x"}},
      {"breaks at the last blank in the window",
       "Twenty classic arcade games for DOS, with sound card and joystick support, VGA",
       {"Twenty classic arcade games for DOS, with", "sound card and joystick support, VGA"}},
      {"a word of 45 or more is cut after 44",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 end",
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqr", "stuvwxyz0123456789 end"}},
      {"exactly 44 characters fit one line", std::string(44, 'a'), {std::string(44, 'a')}},
      {"45 characters take two lines", std::string(45, 'a'), {std::string(44, 'a'), "a"}},
      {"a last single character after a break",
       std::string(43, 'a') + " b",
       {std::string(43, 'a'), "b"}},
      {"a break on the first of two blanks keeps the second",
       std::string(44, 'a') + "  bbbbbbb",
       {std::string(44, 'a'), " bbbbbbb"}},
      {"44 then a blank", std::string(44, 'a') + " cc", {std::string(44, 'a'), "cc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.description), c.lines) << c.name;
}

TEST(WrapDescriptionTest, LongDescriptionIsKeptWhole) {
  std::string description;
  // 75 words of 6 characters make 450, which fits the 480 with the 13 in front. Seven words go on
  // a line, since eight would need 47 characters, so 11 lines come out.
  for (int i = 0; i < 75; ++i) description += "word" + std::to_string(i % 10) + " ";
  std::vector<std::string> lines = Wrap(description);
  EXPECT_GT(lines.size(), 10u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 44u);
    // Puts back the one blank dropped at each break; after the last line it stands for the blank
    // that ends the description.
    joined += line + " ";
  }
  EXPECT_EQ(joined, description);
}

TEST(WrapDescriptionTest, WindowReachingPastTheRecordEnds) {
  std::string line(480, 'z');
  std::vector<std::string_view> views;
  // The window would reach to 514, but the piece is clipped to the line, which leaves the 11
  // characters 470 to 480.
  WrapDescription(line, 470, 480, &views);
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0], std::string(11, 'z'));
}

}  // namespace
}  // namespace vorn
