/*
 * Drives a ScreenModel through its public calls and reads the cells, cursor and scroll count back.
 * Console output and cursor placement run as tables of cases, each on a fresh model, so no case
 * depends on another; the remaining tests check attributes, clearing and saved rectangles. The
 * console cases compare the text of the whole 3 x 5 screen, so a stray character anywhere in it
 * fails.
 */
#include "ui/screen_model.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Reads characters only; attributes are left to the tests that compare whole cells.
std::string RowText(const ScreenModel& model, int row) {
  std::string text;
  for (int column = 1; column <= model.columns(); ++column) {
    text.push_back(static_cast<char>(model.At(row, column).character));
  }
  return text;
}

std::vector<std::string> Rows(const ScreenModel& model) {
  std::vector<std::string> rows;
  for (int row = 1; row <= model.rows(); ++row) rows.push_back(RowText(model, row));
  return rows;
}

TEST(ScreenModelTest, StartsAndClearsToBlanksInLightGreyOnBlack) {
  ScreenModel model(25, 80);
  model.Put(3, 4, 'x', 0x4F);
  model.SetCursor(7, 9);
  model.Clear();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The Cell is in parentheses because the macro would take the comma inside its braces as one
      // between arguments.
      ASSERT_EQ(model.At(row, column), (Cell{' ', 0x07})) << row << "," << column;
    }
  }
  EXPECT_EQ(model.cursor_row(), 7);
  EXPECT_EQ(model.cursor_column(), 9);
}

struct WriteCase {
  const char* name;
  // Written one after the other, so a case can split its text between two Write calls and show
  // that the cursor carries over.
  std::vector<std::string> writes;
  std::vector<std::string> rows;  // a 3 x 5 screen
  int cursor_row;
  int cursor_column;
  uint64_t scrolled;
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ConsoleWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(ConsoleWriteTest, AppliesTheTextToTheCells) {
  const WriteCase& c = GetParam();
  ScreenModel model(3, 5);
  model.SetCursor(1, 1);
  for (const std::string& text : c.writes) model.Write(text);
  EXPECT_EQ(Rows(model), c.rows);
  EXPECT_EQ(model.cursor_row(), c.cursor_row);
  EXPECT_EQ(model.cursor_column(), c.cursor_column);
  EXPECT_EQ(model.scrolled_rows(), c.scrolled);
}

// In WrapOnTheLastRowScrollsWithABlankRow the fifth 3 fills row 3 and scrolls at once, so "44"
// goes to the blank new row and the cursor ends at column 3. In ManyScrollsLeaveTheLastLines the
// first two of five LFs move down and the other three scroll. ControlBytesAreCharacters gives the
// length 8 to take in the closing NUL: five bytes fill row 1 and three go to row 2, leaving the
// cursor at column 4.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConsoleWriteTest,
    testing::Values(
        WriteCase{"PlainText", {"ab"}, {"ab   ", "     ", "     "}, 1, 3, 0},
        WriteCase{"CrLfStartsTheNextRow", {"ab\r\ncd"}, {"ab   ", "cd   ", "     "}, 2, 3, 0},
        WriteCase{"LfAloneKeepsTheColumn", {"ab\ncd"}, {"ab   ", "  cd ", "     "}, 2, 5, 0},
        // A progress line ended by CR, then a shorter text: the tail stays.
        WriteCase{"CrThenShorterTextKeepsTheTail",
                  {"abcd\r", "xy"},
                  {"xycd ", "     ", "     "},
                  1,
                  3,
                  0},
        WriteCase{
            "TrailingBlanksOverwrite", {"abcd\r", "   \r"}, {"   d ", "     ", "     "}, 1, 1, 0},
        WriteCase{
            "LongLineContinuesOnTheNextRow", {"abcdefg"}, {"abcde", "fg   ", "     "}, 2, 3, 0},
        WriteCase{"ExactlyFullRowWrapsAtOnce", {"abcde"}, {"abcde", "     ", "     "}, 2, 1, 0},
        WriteCase{
            "LfOnTheLastRowScrolls", {"1\r\n2\r\n3\r\n4"}, {"2    ", "3    ", "4    "}, 3, 2, 1},
        WriteCase{"WrapOnTheLastRowScrollsWithABlankRow",
                  {"1\r\n2\r\n3333344"},
                  {"2    ", "33333", "44   "},
                  3,
                  3,
                  1},
        WriteCase{"ManyScrollsLeaveTheLastLines",
                  {"a\r\nb\r\nc\r\nd\r\ne\r\n"},
                  {"d    ", "e    ", "     "},
                  3,
                  1,
                  3},
        // Bytes from a disc are characters, never commands.
        WriteCase{"ControlBytesAreCharacters",
                  {std::string("\x1b[2J\x07\x08\t", 8)},
                  {"\x1b[2J\x07", std::string("\x08\t\0  ", 5), "     "},
                  2,
                  4,
                  0}),
    [](const testing::TestParamInfo<WriteCase>& case_info) { return case_info.param.name; });

TEST(ScreenModelTest, WrittenCharactersKeepTheCellsAttribute) {
  ScreenModel model(2, 4);
  model.SetAttribute(1, 2, 0x1F);
  model.SetCursor(1, 1);
  model.Write("abc");
  EXPECT_EQ(model.At(1, 1), (Cell{'a', 0x07}));
  EXPECT_EQ(model.At(1, 2), (Cell{'b', 0x1F}));
  EXPECT_EQ(model.At(1, 3), (Cell{'c', 0x07}));
}

TEST(ScreenModelTest, ScrolledInRowIsBlankInTheNormalAttribute) {
  ScreenModel model(2, 3);
  model.Fill(Rect{1, 1, 2, 3}, 'z', 0x4E);
  // The cursor must be on the last row for the LF to scroll.
  model.SetCursor(2, 1);
  model.Write("\n");
  for (int column = 1; column <= 3; ++column) {
    EXPECT_EQ(model.At(1, column), (Cell{'z', 0x4E}));
    EXPECT_EQ(model.At(2, column), (Cell{' ', 0x07}));
  }
}

struct CursorCase {
  int row;
  int column;
  bool visible;
  int expected_row;
  int expected_column;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.row << "," << c.column; }

class SetCursorTest : public testing::TestWithParam<CursorCase> {};

TEST_P(SetCursorTest, PlacesOrHides) {
  const CursorCase& c = GetParam();
  ScreenModel model(25, 80);
  EXPECT_FALSE(model.cursor_placed());
  // A place other than the starting 1, 1, so the hiding cases show that it is kept.
  model.SetCursor(5, 6);
  model.SetCursor(c.row, c.column);
  EXPECT_TRUE(model.cursor_placed());
  EXPECT_EQ(model.cursor_visible(), c.visible);
  EXPECT_EQ(model.cursor_row(), c.expected_row);
  EXPECT_EQ(model.cursor_column(), c.expected_column);
}

INSTANTIATE_TEST_SUITE_P(Rules, SetCursorTest,
                         testing::Values(CursorCase{1, 1, true, 1, 1},
                                         CursorCase{25, 80, true, 25, 80},
                                         CursorCase{0, 10, false, 5, 6},
                                         CursorCase{10, 0, false, 5, 6},
                                         CursorCase{0, 0, false, 5, 6},
                                         // Kept on the screen.
                                         CursorCase{30, 99, true, 25, 80}));

TEST(ScreenModelTest, HiddenCursorStillTakesConsoleOutput) {
  ScreenModel model(3, 5);
  model.SetCursor(2, 2);
  // Hiding leaves the cursor at 2, 2, where the next byte goes.
  model.SetCursor(0, 0);
  model.Write("x");
  EXPECT_EQ(model.At(2, 2).character, 'x');
  EXPECT_FALSE(model.cursor_visible());
}

TEST(ScreenModelTest, RestorePutsBackTextAndColours) {
  ScreenModel model(4, 6);
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 6; ++column) {
      // Each cell gets its own character and its own attribute, so a cell put back in the wrong
      // place shows.
      model.Put(row, column, static_cast<uint8_t>('a' + row * 6 + column),
                static_cast<uint8_t>(row * 16 + column));
    }
  }
  const ScreenModel before = model;
  SavedCells saved = model.Save(Rect{2, 3, 2, 3});
  model.Fill(Rect{1, 1, 4, 6}, '#', 0x74);
  model.Restore(saved);
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 6; ++column) {
      // Rect{2, 3, 2, 3} is top, left, rows, columns: rows 2 to 3 and columns 3 to 5.
      bool inside = row >= 2 && row <= 3 && column >= 3 && column <= 5;
      Cell expected = inside ? before.At(row, column) : Cell{'#', 0x74};
      EXPECT_EQ(model.At(row, column), expected) << row << "," << column;
    }
  }
}

TEST(ScreenModelTest, RectangleReachingOffTheScreenIsClipped) {
  ScreenModel model(3, 3);
  model.Put(3, 3, 'q', 0x12);
  SavedCells saved = model.Save(Rect{2, 2, 4, 4});
  // 4 x 4 cells are kept though only four are on the screen; cell 3, 3 is the sixth, after the
  // four of row 2, and Restore finds it by that count.
  EXPECT_EQ(saved.cells.size(), 16u);
  model.Fill(Rect{2, 2, 4, 4}, '#', 0x70);
  EXPECT_EQ(model.At(3, 3), (Cell{'#', 0x70}));
  // A cell off the screen reads as a default one even after the fill.
  EXPECT_EQ(model.At(4, 4), Cell{});
  model.Restore(saved);
  EXPECT_EQ(model.At(3, 3), (Cell{'q', 0x12}));
  EXPECT_EQ(model.At(2, 2), Cell{});
}

}  // namespace
}  // namespace vorn
