/*
 * Checks the text of each DOS error number and what Post leaves in the state: the number, the text
 * blank-filled to 80 characters, and the file name exactly as given.
 */
#include "datafiles/file_error_state.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(DosErrorTextTest, EveryNumberThatCanBePostedHasItsText) {
  struct Case {
    int16_t number;
    std::string_view text;
  };
  const Case cases[] = {
      {2, "File Not Found"},
      {3, "Path Not Found"},
      {4, "Too Many Open Files"},
      {5, "Access Denied"},
      {8, "Insufficient Memory"},
      {32, "File Is Already Locked"},
      {33, "Record Not Available"},
      {37, "File Not Open"},
      {52, "File Already Open"},
      {54, "No Create Attribute"},
      {0, ""},
      {1, ""},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorText(c.number), c.text) << c.number;
}

TEST(FileErrorStateTest, StartsClearAndPostFillsTheTextToEighty) {
  FileErrorState state;
  EXPECT_EQ(state.ErrorNumber, 0);
  EXPECT_EQ(state.ErrorText.view(), std::string(80, ' '));
  EXPECT_EQ(state.ErrorFile, "");

  state.Post(54, "FILECFG.PRO");
  EXPECT_EQ(state.ErrorNumber, 54);
  // The text has 19 characters, so 61 blanks fill the field.
  EXPECT_EQ(state.ErrorText.view(), "No Create Attribute" + std::string(61, ' '));
  EXPECT_EQ(state.ErrorFile, "FILECFG.PRO");

  // A shorter text over a longer one: nothing of "No Create Attribute" may remain, and an empty
  // name replaces the old one.
  state.Post(5, "");
  EXPECT_EQ(state.ErrorText.view(), "Access Denied" + std::string(67, ' '));
  EXPECT_EQ(state.ErrorFile, "");
}

TEST(FileErrorStateTest, ADeclaredNameKeepsItsTrailingBlanks) {
  FileErrorState state;
  // 16 characters and 49 blanks make a declared name of 65.
  const std::string name = "C:\\BBS\\DISC0.BBS" + std::string(49, ' ');
  state.Post(3, name);
  EXPECT_EQ(state.ErrorFile, name);
}

}  // namespace
}  // namespace vorn
