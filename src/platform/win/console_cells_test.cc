/*
 * Feeds terminal bytes to a ConsoleCells grid and checks the characters, attributes, cursor and
 * changed area they leave. Two tables drive the parameterized tests, one for text and cursor moves
 * and one for colours; the single tests after them cover broken UTF-8, erasing, scrolling, the
 * cursor's look, save and restore, and change tracking. Each test builds a small grid of its own,
 * so no state passes between them.
 */
#include "platform/win/console_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr uint16_t kNormal = 0x07;

// A row's characters, the ones beyond ASCII as '?'.
std::string Row(const ConsoleCells& cells, int row) {
  std::string text;
  for (int column = 0; column < cells.columns(); ++column) {
    char16_t c = cells.At(row, column).character;
    text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return text;
}

std::vector<std::string> Rows(const ConsoleCells& cells) {
  std::vector<std::string> rows;
  for (int row = 0; row < cells.rows(); ++row) rows.push_back(Row(cells, row));
  return rows;
}

// Bytes given in pieces, as a write may cut them, and what the 3 x 6 grid
// then shows and where its cursor is.
struct FeedCase {
  // Becomes the test's name through the lambda at the end of the table, so it must be unique there
  // and hold only letters, digits or underscores.
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> rows;
  int cursor_row;
  int cursor_column;
};

class FeedTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedTest, ShowsWhatATerminalWould) {
  const FeedCase& c = GetParam();
  ConsoleCells cells(3, 6, kNormal);
  // All pieces go to the same grid, because a sequence or glyph cut at the end of one piece must
  // be finished by the next.
  for (const std::string& piece : c.pieces) cells.Feed(piece);
  EXPECT_EQ(Rows(cells), c.rows);
  EXPECT_EQ(cells.cursor_row(), c.cursor_row);
  EXPECT_EQ(cells.cursor_column(), c.cursor_column);
}

// Positions in the bytes count from 1, expected ones from 0: ESC [3;2H then K puts K at row 2,
// column 1 and leaves the cursor at column 2. After a full row the cursor is reported at 5 though
// it waits to wrap. The 200 digits pass the limit of 32, so that move is dropped and A lands at
// home. Literals are split after \x1b where a 7 or 8 follows, as the hex escape would otherwise
// take in that digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FeedTest,
    ::testing::Values(
        FeedCase{"MoveThenText", {"\x1b[2;3HAB"}, {"      ", "  AB  ", "      "}, 1, 4},
        FeedCase{"MoveWithoutNumbersIsHome", {"xy\x1b[HZ"}, {"Zy    ", "      ", "      "}, 0, 1},
        FeedCase{"MoveBeyondTheGridStopsAtItsEdge",
                 {"\x1b[9;99HQ"},
                 {"      ", "      ", "     Q"},
                 2,
                 5},
        FeedCase{"SequenceCutBetweenWrites",
                 {"\x1b", "[3", ";2", "HK"},
                 {"      ", "      ", " K    "},
                 2,
                 2},
        FeedCase{
            "GlyphCutBetweenWrites", {"\xe2\x96", "\x88!"}, {"?!    ", "      ", "      "}, 0, 2},
        FeedCase{"SaveAndRestoreTheCursor",
                 {"\x1b[2;2H\x1b"
                  "7\x1b[1;1HA\x1b"
                  "8B"},
                 {"A     ", " B    ", "      "},
                 1,
                 2},
        // The last column: the cursor stays on it, and the next character
        // goes to the next row.
        FeedCase{"WrapAfterTheLastColumn", {"\x1b[1;5Hab"}, {"    ab", "      ", "      "}, 0, 5},
        FeedCase{"WrappedCharacter", {"\x1b[1;5Habc"}, {"    ab", "c     ", "      "}, 1, 1},
        FeedCase{"LineFeedOnTheLastRowScrolls",
                 {"top\x1b[3;1Hend\n\nX"},
                 {"end   ", "      ", "X     "},
                 2,
                 1},
        FeedCase{"CarriageReturn", {"abc\rZ"}, {"Zbc   ", "      ", "      "}, 0, 1},
        FeedCase{"EraseAll", {"abc\x1b[2;1Hdef\x1b[2J"}, {"      ", "      ", "      "}, 1, 3},
        FeedCase{"SequencesThatDrawNothing",
                 {"\x1b[?25l\x1b[4 q\x1b[38;5;200m\x1b(Bx\x1b[?1049h\x1b[1Ay"},
                 {"xy    ", "      ", "      "},
                 0,
                 2},
        FeedCase{"ControlBreaksASequenceOff", {"\x1b[2\rA"}, {"A     ", "      ", "      "}, 0, 1},
        FeedCase{"OverlongSequenceIsDropped",
                 {"\x1b[" + std::string(200, '1') + ";1HA"},
                 {"A     ", "      ", "      "},
                 0,
                 1}),
    [](const ::testing::TestParamInfo<FeedCase>& case_info) { return case_info.param.name; });

// SGR numbers to console attributes: DOS colour order, bright from 90 and
// 100, the console's own colours for 0, 39 and 49.
struct ColourCase {
  const char* sgr;
  uint16_t attribute;
};

class ColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, GivesTheConsoleAttribute) {
  // The console's own colours: yellow on blue.
  ConsoleCells cells(1, 4, 0x1E);
  // The X shows that a cell gets the colours; the second check below shows that they stay current
  // for later text.
  cells.Feed(std::string(GetParam().sgr) + "X");
  EXPECT_EQ(cells.At(0, 0).attribute, GetParam().attribute) << GetParam().sgr;
  EXPECT_EQ(cells.attribute(), GetParam().attribute);
}

// The low four bits are the foreground, the high four the background. In 31;47 red is ANSI 1 but
// console 4, and white is 7 in both, giving 0x74. Bold adds 8 to the foreground: red on green,
// 0x24, becomes 0x2C. In the last case the numbers after 38 must be skipped as one colour, so red
// stays and only 45 acts, giving 0x54.
INSTANTIATE_TEST_SUITE_P(
    Renditions, ColourTest,
    ::testing::Values(ColourCase{"\x1b[0;31;47m", 0x74}, ColourCase{"\x1b[0;34;43m", 0x61},
                      ColourCase{"\x1b[0;36;45m", 0x53}, ColourCase{"\x1b[0;97;41m", 0x4F},
                      ColourCase{"\x1b[0;90;104m", 0x98}, ColourCase{"\x1b[0;30;107m", 0xF0},
                      ColourCase{"\x1b[0m", 0x1E}, ColourCase{"\x1b[m", 0x1E},
                      ColourCase{"\x1b[0;32;40m\x1b[39m", 0x0E},
                      ColourCase{"\x1b[0;32;40m\x1b[49m", 0x12},
                      ColourCase{"\x1b[0;31;42m\x1b[1m", 0x2C},
                      ColourCase{"\x1b[0;31;42m\x1b[38;2;1;2;3;45m", 0x54}));

TEST(ConsoleCellsTest, GlyphsBecomeTheirCodePointsAndBrokenBytesTheReplacement) {
  ConsoleCells cells(1, 6, kNormal);
  // A full block, a lone continuation byte, a cut lead byte, a lead byte
  // no character starts with, a character beyond the first plane.
  cells.Feed("\xe2\x96\x88\x80\xe2X\xff\xf0\x9f\x98\x80");
  // X ends the character that E2 began: the replacement is put first, then X itself. The last four
  // bytes make one code point above 0xFFFF and so take one cell, not two. That fills the six
  // columns exactly; one more character would scroll the only row away.
  const std::vector<char16_t> expected = {u'\u2588', u'\uFFFD', u'\uFFFD',
                                          u'X',      u'\uFFFD', u'\uFFFD'};
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(cells.At(0, column).character, expected[column]) << column;
  }
}

TEST(ConsoleCellsTest, EraseFillsWithTheCurrentColours) {
  ConsoleCells cells(2, 3, kNormal);
  cells.Feed("\x1b[0;37;44m\x1b[2J");
  // White 7 on blue, console 1 shifted by 4, is 0x17. Blanks in the grid's normal attribute would
  // be 0x07.
  for (const ConsoleCell& cell : cells.cells()) EXPECT_EQ(cell, (ConsoleCell{u' ', 0x17}));
}

TEST(ConsoleCellsTest, ScrolledInRowTakesTheCurrentColours) {
  ConsoleCells cells(2, 2, kNormal);
  // The cursor must be on the last row first, or the line feed would only move it down and leave
  // the row in its old colours.
  cells.Feed("\x1b[2;1H\x1b[0;30;47m\n");
  EXPECT_EQ(cells.At(1, 0), (ConsoleCell{u' ', 0x70}));
}

TEST(ConsoleCellsTest, CursorLook) {
  ConsoleCells cells(1, 1, kNormal);
  EXPECT_TRUE(cells.cursor_visible());
  EXPECT_FALSE(cells.cursor_underline());
  // The blank before q belongs to the sequence: ConsoleCells acts on a final q only with that
  // intermediate. 4 asks for an underline, and 0 below goes back to the console's own cursor.
  cells.Feed("\x1b[?25l\x1b[4 q");
  EXPECT_FALSE(cells.cursor_visible());
  EXPECT_TRUE(cells.cursor_underline());
  cells.Feed("\x1b[?25h\x1b[0 q");
  EXPECT_TRUE(cells.cursor_visible());
  EXPECT_FALSE(cells.cursor_underline());
}

TEST(ConsoleCellsTest, RestoredCursorTakesItsColoursBack) {
  ConsoleCells cells(1, 3, kNormal);
  // Red is in force at the save and green when A is written. The restore brings back column 0 as
  // well as red, so B overwrites A with 0x04.
  cells.Feed(
      "\x1b[0;31;40m\x1b"
      "7\x1b[0;32;40mA\x1b"
      "8B");
  EXPECT_EQ(cells.At(0, 0).attribute, 0x04);
}

// What changed is one area around every cell written, taken once; what
// was there before the bytes is no change.
TEST(ConsoleCellsTest, ChangedAreaBoundsTheWrittenCells) {
  ConsoleCells cells(5, 10, kNormal);
  // A write through At bypasses the change tracking, so the area stays empty.
  cells.At(0, 0) = ConsoleCell{u'S', 0x1F};
  EXPECT_TRUE(cells.TakeChanged().empty());
  // a and b land at row 1, columns 7 and 8, and c at row 3, column 2, so the box spans rows 1 to 3
  // and columns 2 to 8. Hiding the cursor adds nothing to it.
  cells.Feed("\x1b[2;8Hab\x1b[4;3Hc\x1b[?25l");
  CellArea area = cells.TakeChanged();
  EXPECT_EQ(area.top, 1);
  EXPECT_EQ(area.bottom, 3);
  EXPECT_EQ(area.left, 2);
  EXPECT_EQ(area.right, 8);
  EXPECT_TRUE(cells.TakeChanged().empty());
  // A scroll moves every cell.
  cells.Feed("\x1b[5;1H\n");
  area = cells.TakeChanged();
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.bottom, 4);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.right, 9);
  // The scroll moved a from row 1 to 0 and c from row 3 to 2; the old first row with its S is
  // gone.
  EXPECT_EQ(cells.At(0, 7).character, u'a');
  EXPECT_EQ(cells.At(2, 2).character, u'c');
}

}  // namespace
}  // namespace vorn
