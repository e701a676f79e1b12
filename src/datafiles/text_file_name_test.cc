/*
 * Checks how an assigned value becomes the name to open: ended at the first blank, upper-cased,
 * and marked as cut when that part exceeds 65 characters.
 */
#include "datafiles/text_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(TextFileNameTest, OpenNameIsCutAtTheFirstBlankAndUpperCased) {
  TextFileName name;
  name.Assign("c:\\bbs\\cdlist\\disc0.bbs extra");
  EXPECT_EQ(name.OpenName(), "C:\\BBS\\CDLIST\\DISC0.BBS");
  EXPECT_EQ(name.view().size(), 65u);
  EXPECT_FALSE(name.cut());
}

TEST(TextFileNameTest, OnlyLettersAToZAreUpperCased) {
  TextFileName name;
  // In ASCII { comes right after z, so a range one too wide would change it; the two bytes above
  // 127 must stay as well.
  name.Assign("d:\\\x84\xe9_z{a}.bbs");
  EXPECT_EQ(name.OpenName(), "D:\\\x84\xe9_Z{A}.BBS");
}

TEST(TextFileNameTest, RemembersWhenTheNamePartDidNotFit) {
  struct Case {
    std::string value;
    bool cut;
  };
  // The last value has 71 characters, but its name part is only 10 and fits; 66 without a blank is
  // one too many.
  const Case cases[] = {
      {std::string(65, 'A'), false},
      {std::string(66, 'A'), true},
      {std::string(70, 'A'), true},
      // Blanks beyond the 65 characters do not name anything.
      {std::string(20, 'A') + std::string(60, ' '), false},
      {std::string(10, 'A') + " " + std::string(60, 'B'), false},
  };
  for (const Case& c : cases) {
    TextFileName name;
    name.Assign(c.value);
    EXPECT_EQ(name.cut(), c.cut) << c.value;
  }
}

TEST(TextFileNameTest, AssigningAgainForgetsAnEarlierCut) {
  TextFileName name;
  name.Assign(std::string(70, 'A'));
  name.Assign("C:\\X.BBS");
  EXPECT_FALSE(name.cut());
  EXPECT_EQ(name.OpenName(), "C:\\X.BBS");
}

}  // namespace
}  // namespace vorn
