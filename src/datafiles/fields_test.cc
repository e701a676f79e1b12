/*
 * Checks the three text field types at their edges: values too short or too long, and bytes that
 * are not plain text. The tests also look at the raw bytes behind a terminator or a zero length,
 * because what stays there is part of how these fields behave.
 */
#include "datafiles/fields.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/tex_group.h"

namespace vorn {
namespace {

TEST(FixedTextTest, PadsShortValuesAndCutsLongOnes) {
  FixedText<45> text("abc");
  EXPECT_EQ(text.view(), "abc" + std::string(42, ' '));

  FixedText<5> cut("abcdefgh");
  EXPECT_EQ(cut.view(), "abcde");
}

TEST(FixedTextTest, TrimsOnlyBlanksAndComparesWithoutThem) {
  // The length is given so that the NUL gets in. Two blanks of the value and three of padding go;
  // TAB and NUL stay.
  FixedText<8> text(std::string("a\t\0  ", 5));
  EXPECT_EQ(text.Trimmed(), std::string_view("a\t\0", 3));
  EXPECT_TRUE(FixedText<8>("ab") == FixedText<8>("ab   "));
  EXPECT_FALSE(FixedText<8>("ab") == FixedText<8>(" ab"));
}

TEST(TerminatedTextTest, ShorterValueLeavesTheOldBytesBehindItsNul) {
  TerminatedText<80> text;
  text.Assign("ABCDEFGHIJ");
  text.Assign("xyz");
  const auto& bytes = text.bytes();
  EXPECT_EQ(std::string(bytes.data(), 3), "xyz");
  EXPECT_EQ(bytes[3], '\0');
  // The new NUL replaced "D" at 3, so "EFGHIJ" remains at 4 to 9 and the first value's NUL at 10.
  EXPECT_EQ(std::string(bytes.data() + 4, 6), "EFGHIJ");
  EXPECT_EQ(bytes[10], '\0');
  EXPECT_EQ(text.value(), "xyz");
}

TEST(TerminatedTextTest, KeepsAtMostNMinusOneCharacters) {
  TerminatedText<80> text;
  text.Assign(std::string(79, 'a'));
  EXPECT_EQ(text.value(), std::string(79, 'a'));
  EXPECT_EQ(text.bytes()[79], '\0');

  text.Assign(std::string(85, 'b'));
  EXPECT_EQ(text.value(), std::string(79, 'b'));
  EXPECT_EQ(text.bytes()[79], '\0');
}

TEST(TerminatedTextTest, ClearPutsANulFirstAndKeepsTheRest) {
  TerminatedText<10> text;
  text.Assign("LONG");
  text.Clear();
  EXPECT_EQ(text.value(), "");
  EXPECT_EQ(std::string(text.bytes().data() + 1, 3), "ONG");
}

TEST(CountedTextTest, DescriptionTakesFortyEightOfFiftyCharacters) {
  TexGroup tex;
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(static_cast<char>('A' + i % 26));
  tex.DESC.Assign(fifty);
  // The length byte has to hold the 48 characters kept, not the 50 offered.
  EXPECT_EQ(tex.DESC.length(), 48u);
  EXPECT_EQ(static_cast<uint8_t>(tex.DESC.bytes()[0]), 48);
  EXPECT_EQ(tex.DESC.value(), fifty.substr(0, 48));
}

TEST(CountedTextTest, ClearSetsLengthZeroAndKeepsTheCharacters) {
  CountedText<9> text;
  text.Assign("ABCDEFGHIJ");
  EXPECT_EQ(text.value(), "ABCDEFGH");
  text.Clear();
  EXPECT_EQ(text.value(), "");
  EXPECT_EQ(std::string(text.bytes().data() + 1, 8), "ABCDEFGH");
}

TEST(CountedTextTest, CharactersAreCopiedByteForByte) {
  CountedText<49> text;
  // The NUL in front would end a terminated text at once; here the length byte alone decides.
  const std::string bytes("\x00\xff\x1a\r\n", 5);
  text.Assign(bytes);
  EXPECT_EQ(text.value(), bytes);
}

}  // namespace
}  // namespace vorn
