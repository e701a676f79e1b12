/*
 * Checks placement, frame, buttons, shadow and the three windows by drawing into a ScreenModel in
 * memory and reading its cells back, so no terminal is needed. Many checks are table-driven: a
 * struct holds the input and the expected result, its PrintTo names the case in a failure, and one
 * TEST_P runs over the list. Many positions are written out as numbers for a 25 x 80 screen, where
 * the message window starts at row 9, column 14, so a window or button that moves shows up here.
 */
#include "ui/window_drawing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "datafiles/file_error_state.h"
#include "ui/open_file_checked.h"
#include "ui/report_lines.h"
#include "ui/show_message.h"

namespace vorn {
namespace {

std::string Text(const ScreenModel& model, int row, int column, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(model.At(row, column + i).character));
  return text;
}

// Every cell a different character and attribute, so a wrong restore shows.
ScreenModel Patterned(int rows, int columns) {
  ScreenModel model(rows, columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      // The remainder keeps characters within 33 to 122, so no cell is a blank that could pass for
      // a cleared one; the attribute wraps at 256. Row 1, column 1 gets character 41 and attribute
      // 38.
      model.Put(row, column, static_cast<uint8_t>('!' + (row * 7 + column) % 90),
                static_cast<uint8_t>(row * 31 + column * 7));
    }
  }
  return model;
}

struct PlacementCase {
  int screen_rows;
  int screen_columns;
  int rows;
  int columns;
  Rect expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the type's own
// namespace; without it a failing case would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.rows << "x" << c.columns << " on " << c.screen_rows << "x" << c.screen_columns;
}

class PlaceWindowTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceWindowTest, CentresAndKeepsOnTheScreen) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(PlaceWindow(c.screen_rows, c.screen_columns, c.rows, c.columns), c.expected);
}

// On 25 x 80 the top is 12 - 4 + 1 = 9 and the left 40 - 26 = 14. On 10 x 54 the window ends
// exactly at the last row, 2 + 9 - 1 = 10.
INSTANTIATE_TEST_SUITE_P(MessageWindow, PlaceWindowTest,
                         testing::Values(PlacementCase{25, 80, 9, 53, {9, 14, 9, 53}},
                                         // Integer halves: one row or column more changes nothing.
                                         PlacementCase{24, 80, 9, 53, {9, 14, 9, 53}},
                                         PlacementCase{25, 81, 9, 53, {9, 14, 9, 53}},
                                         PlacementCase{50, 132, 9, 53, {22, 40, 9, 53}},
                                         PlacementCase{43, 80, 9, 53, {18, 14, 9, 53}},
                                         PlacementCase{10, 54, 9, 53, {2, 1, 9, 53}},
                                         // C/2 - 26 would be column 0: moved right to column 1.
                                         PlacementCase{9, 53, 9, 53, {1, 1, 9, 53}},
                                         // Too small: never above row 1 or left of column 1.
                                         PlacementCase{5, 30, 9, 53, {1, 1, 9, 53}}));

// The halt window's sizes for four and for six report lines. On 12 x 70 the top is 6 - 5 + 1 = 2,
// the lowest place where 11 rows still fit.
INSTANTIATE_TEST_SUITE_P(OtherWindows, PlaceWindowTest,
                         testing::Values(PlacementCase{25, 80, 11, 64, {8, 8, 11, 64}},
                                         PlacementCase{25, 80, 13, 64, {7, 8, 13, 64}},
                                         PlacementCase{12, 70, 11, 64, {2, 3, 11, 64}}));

struct ShadowCase {
  uint8_t attribute;
  uint8_t shadow;
};

// The cast makes the attribute print as a number; a uint8_t would go to the stream as a character.
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << int(c.attribute); }

class ShadowAttributeTest : public testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowAttributeTest, BlackBackgroundDarkerForeground) {
  EXPECT_EQ(ShadowAttribute(GetParam().attribute), GetParam().shadow);
}

// Both ends of each range: 9 (0x19) becomes 1 and 15 (0x4F) becomes 7, while 1 and 8 both become
// 8. 0xFA shows that the background is dropped whatever it was: 10 - 8 = 2 on black.
INSTANTIATE_TEST_SUITE_P(Rule, ShadowAttributeTest,
                         testing::Values(ShadowCase{0x07, 0x08}, ShadowCase{0x70, 0x00},
                                         ShadowCase{0x74, 0x08}, ShadowCase{0x1F, 0x07},
                                         ShadowCase{0x19, 0x01}, ShadowCase{0x4F, 0x07},
                                         ShadowCase{0x08, 0x08}, ShadowCase{0x01, 0x08},
                                         ShadowCase{0xFA, 0x02}, ShadowCase{0x00, 0x00}));

// One stretch of cells of the message window on 25 x 80, screen positions.
struct CellsCase {
  const char* what;
  int row;
  int first_column;
  int last_column;
  int character;  // -1: not checked
  uint8_t attribute;
};

void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.what; }

class MessageWindowCellsTest : public testing::TestWithParam<CellsCase> {
 protected:
  // Each line is 45 of its own letter, so the cases can see where a line starts and ends and
  // whether two were swapped. The button is focused, which gives the red attributes in the table.
  static ScreenModel Drawn() {
    ScreenModel model(25, 80);
    MessageLines lines;
    lines.Line1.Assign(std::string(45, 'a'));
    lines.Line2.Assign(std::string(45, 'b'));
    lines.Line3.Assign(std::string(45, 'c'));
    DrawMessageWindow(model, lines, ButtonState::kFocused);
    return model;
  }
};

TEST_P(MessageWindowCellsTest, HasItsCharacterAndAttribute) {
  const CellsCase& c = GetParam();
  ScreenModel model = Drawn();
  for (int column = c.first_column; column <= c.last_column; ++column) {
    Cell cell = model.At(c.row, column);
    if (c.character >= 0) {
      EXPECT_EQ(cell.character, c.character) << c.what << " at " << column;
    }
    EXPECT_EQ(cell.attribute, c.attribute) << c.what << " at " << column;
  }
}

// The window covers rows 9 to 17 and columns 14 to 66. Lines start at column 14 + 5 - 1 = 18, and
// the button at row 9 + 7 - 1 = 15, column 14 + 24 - 1 = 37. The cases just outside the edges
// check that the shadow begins one cell in and ends at row 18, column 67.
INSTANTIATE_TEST_SUITE_P(
    On25By80, MessageWindowCellsTest,
    testing::Values(CellsCase{"top edge", 9, 14, 66, kFullBlock, 0x74},
                    CellsCase{"left edge", 12, 14, 14, kFullBlock, 0x74},
                    CellsCase{"right edge", 16, 66, 66, kFullBlock, 0x74},
                    CellsCase{"bottom left corner", 17, 14, 14, kFullBlock, 0x74},
                    CellsCase{"bottom edge", 17, 15, 65, kLowerHalfBlock, 0x74},
                    CellsCase{"bottom right corner", 17, 66, 66, kFullBlock, 0x74},
                    CellsCase{"background above the lines", 10, 15, 65, ' ', 0x70},
                    CellsCase{"margin left of line 1", 11, 15, 17, ' ', 0x70},
                    CellsCase{"line 1", 11, 18, 62, 'a', 0x70},
                    CellsCase{"margin right of line 1", 11, 63, 65, ' ', 0x70},
                    CellsCase{"line 2", 12, 18, 62, 'b', 0x70},
                    CellsCase{"line 3", 13, 18, 62, 'c', 0x70},
                    CellsCase{"row between lines and button", 14, 15, 65, ' ', 0x70},
                    CellsCase{"left of the button", 15, 15, 36, ' ', 0x70},
                    CellsCase{"button lead blanks", 15, 37, 38, ' ', 0x47},
                    CellsCase{"hot key O", 15, 39, 39, 'O', 0x4F},
                    CellsCase{"k", 15, 40, 40, 'k', 0x47},
                    CellsCase{"button tail blanks", 15, 41, 42, ' ', 0x47},
                    CellsCase{"right of the button", 15, 43, 65, ' ', 0x70},
                    CellsCase{"row above bottom edge", 16, 15, 65, ' ', 0x70},
                    // The blank screen under the shadow: 0x07 becomes 0x08.
                    CellsCase{"shadow row", 18, 15, 67, ' ', 0x08},
                    CellsCase{"shadow column", 10, 67, 67, ' ', 0x08},
                    CellsCase{"shadow column end", 17, 67, 67, ' ', 0x08},
                    CellsCase{"no shadow at the corner below-left", 18, 14, 14, ' ', 0x07},
                    CellsCase{"no shadow beside the top row", 9, 67, 67, ' ', 0x07},
                    CellsCase{"nothing past the shadow row", 18, 68, 68, ' ', 0x07},
                    CellsCase{"nothing below the shadow", 19, 15, 67, ' ', 0x07}));

struct ButtonCase {
  ButtonState state;
  std::string text;
  std::vector<uint8_t> attributes;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.text; }

class ButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTest, DrawsLabelAndHotKey) {
  const ButtonCase& c = GetParam();
  // The button takes columns 2 to 7 of 8, so a cell written too far on either side shows up in
  // column 1 or 8.
  ScreenModel model(1, 8);
  DrawButton(model, 1, 2, "Ok", c.state);
  EXPECT_EQ(Text(model, 1, 1, 8), " " + c.text + " ");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(model.At(1, 2 + i).attribute, c.attributes[i]) << i;
  EXPECT_EQ(model.At(1, 1).attribute, 0x07);
  EXPECT_EQ(model.At(1, 8).attribute, 0x07);
}

// Pressing shifts the label and with it the hot key's colour, from the third cell to the fourth.
// An unavailable button has one colour throughout, so no hot key stands out.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonTest,
    testing::Values(
        ButtonCase{ButtonState::kNormal, "  Ok  ", {0x17, 0x17, 0x1F, 0x17, 0x17, 0x17}},
        ButtonCase{ButtonState::kFocused, "  Ok  ", {0x47, 0x47, 0x4F, 0x47, 0x47, 0x47}},
        ButtonCase{ButtonState::kPressed, "   Ok ", {0x47, 0x47, 0x47, 0x4F, 0x47, 0x47}},
        ButtonCase{ButtonState::kUnavailable, "  Ok  ", {0x18, 0x18, 0x18, 0x18, 0x18, 0x18}}));

// The lines as the caller gives them, centred by ShowMessage's rule, and
// where the window shows them on 25 x 80 (screen column of the first
// non-blank, text as shown in the 45 columns).
struct CentringCase {
  const char* name;
  std::string line;
  std::string shown;
};

void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }

class CentredLineTest : public testing::TestWithParam<CentringCase> {};

TEST_P(CentredLineTest, ShowsInColumns5To49) {
  const CentringCase& c = GetParam();
  ScreenModel model(25, 80);
  MessageLines lines;
  lines.Line2.Assign(c.line);
  // The line goes through the field first, so CentreLine gets what the field holds and not the
  // caller's string; the error line is 64 characters long before that.
  lines.Line2 = CentreLine(lines.Line2.view());
  DrawMessageWindow(model, lines, ButtonState::kFocused);
  EXPECT_EQ(Text(model, 12, 18, 45), c.shown);
  // Window columns 4 and 50 are the window's own blanks around the line.
  EXPECT_EQ(Text(model, 12, 17, 1), " ");
  EXPECT_EQ(Text(model, 12, 63, 1), " ");
  EXPECT_EQ(Text(model, 11, 18, 45), std::string(45, ' '));
  EXPECT_EQ(Text(model, 13, 18, 45), std::string(45, ' '));
}

const std::string kCreation = "The creation of FILECFG.PRO";

// An odd surplus puts the extra blank on the left: 45 - 2 = 43 gives 22 and 21, and 45 - 24 = 21
// gives 11 and 10. The case names become part of the test names, so each must be unique and free
// of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentredLineTest,
    testing::Values(
        // Window columns 14 to 40: 9 blanks, the 27 characters, 9 blanks.
        CentringCase{"TwentySeven", kCreation,
                     std::string(9, ' ') + kCreation + std::string(9, ' ')},
        CentringCase{"LeadingBlanksIgnored", "   abc",
                     std::string(21, ' ') + "abc" + std::string(21, ' ')},
        CentringCase{"FortyFiveFillsTheLine", std::string(45, 'x'), std::string(45, 'x')},
        CentringCase{"FortyFourStartsOneFurther", std::string(44, 'x'), " " + std::string(44, 'x')},
        CentringCase{"OddSurplusLeft", "ab", std::string(22, ' ') + "ab" + std::string(21, ' ')},
        CentringCase{"Empty", "", std::string(45, ' ')},
        CentringCase{"ErrorLine", "54 - No Create Attribute" + std::string(40, ' '),
                     std::string(11, ' ') + "54 - No Create Attribute" + std::string(10, ' ')}),
    [](const testing::TestParamInfo<CentringCase>& case_info) { return case_info.param.name; });

struct ScreenSizeCase {
  int rows;
  int columns;
};

void PrintTo(const ScreenSizeCase& c, std::ostream* os) { *os << c.rows << "x" << c.columns; }

class WindowRestoreTest : public testing::TestWithParam<ScreenSizeCase> {};

// Saving the covered rectangle and putting it back leaves every cell, text
// and colours, as it was, also under the shadow and on screens where the
// window reaches the edge.
TEST_P(WindowRestoreTest, PutsBackEveryCoveredCell) {
  const ScreenSizeCase& c = GetParam();
  ScreenModel model = Patterned(c.rows, c.columns);
  const ScreenModel before = model;
  // The same placement DrawMessageWindow works out for itself; the two must agree or the wrong
  // cells are saved.
  Rect window = PlaceWindow(c.rows, c.columns, kMessageWindowRows, kMessageWindowColumns);
  // Must come before the drawing and take in the shadow's extra row and column, or darkened cells
  // would stay behind.
  SavedCells saved = model.Save(CoveredByWindow(window));
  MessageLines lines;
  lines.Line1.Assign("x");
  DrawMessageWindow(model, lines, ButtonState::kFocused);
  model.Restore(saved);
  // Compares the whole screen and not just the covered part, so a stray write outside it fails
  // too; ASSERT stops at the first bad cell instead of listing them all.
  for (int row = 1; row <= c.rows; ++row) {
    for (int column = 1; column <= c.columns; ++column) {
      ASSERT_EQ(model.At(row, column), before.At(row, column)) << row << "," << column;
    }
  }
}

// On 10 x 54 the shadow's column is on the screen but its row, 11, is not; on 9 x 53 neither is,
// and 6 x 40 is smaller than the window itself.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowRestoreTest,
                         testing::Values(ScreenSizeCase{25, 80}, ScreenSizeCase{50, 132},
                                         ScreenSizeCase{10, 54}, ScreenSizeCase{9, 53},
                                         ScreenSizeCase{6, 40}));

// The pattern gives the shadow varied cells to darken: row 18 in columns 15 to 67, and column 67
// in rows 10 to 17. Each expected attribute is worked out from the copy taken before the drawing.
TEST(ShadowTest, KeepsTheCharactersUnderIt) {
  ScreenModel model = Patterned(25, 80);
  const ScreenModel before = model;
  DrawMessageWindow(model, MessageLines{}, ButtonState::kFocused);
  for (int column = 15; column <= 67; ++column) {
    EXPECT_EQ(model.At(18, column).character, before.At(18, column).character);
    EXPECT_EQ(model.At(18, column).attribute, ShadowAttribute(before.At(18, column).attribute));
  }
  for (int row = 10; row <= 17; ++row) {
    EXPECT_EQ(model.At(row, 67).character, before.At(row, 67).character);
    EXPECT_EQ(model.At(row, 67).attribute, ShadowAttribute(before.At(row, 67).attribute));
  }
}

TEST(ShadowTest, LeavesOutCellsBeyondTheScreen) {
  // The window fills the screen: the shadow has nowhere to go.
  ScreenModel model(9, 53);
  DrawMessageWindow(model, MessageLines{}, ButtonState::kFocused);
  // A shadow write that landed back on the window would have turned the frame's 0x74 into 0x08.
  EXPECT_EQ(model.At(1, 1), (Cell{kFullBlock, 0x74}));
  EXPECT_EQ(model.At(9, 53), (Cell{kFullBlock, 0x74}));
  EXPECT_EQ(model.At(5, 53), (Cell{kFullBlock, 0x74}));
}

std::vector<std::string> BoxRows(const ScreenModel& model, const Rect& window, int rows) {
  std::vector<std::string> box;
  for (int i = 0; i < rows; ++i) {
    box.push_back(Text(model, window.top + kReportBoxRow - 1 + i,
                       window.left + kReportBoxColumn - 1, kReportBoxColumns));
  }
  return box;
}

// Fills up with blanks, but also cuts a text longer than `width`, as resize does both.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Builds the text with the program's own FileErrorState and FileErrorReport, so the halt window
// cases depend on their wording too.
std::string Report(std::string_view cause, int16_t error, std::string_view file) {
  FileErrorState errors;
  errors.Post(error, file);
  return FileErrorReport(cause, errors);
}

struct HaltReportCase {
  const char* name;
  std::string report;
  std::vector<std::string> box;
};

void PrintTo(const HaltReportCase& c, std::ostream* os) { *os << c.name; }

class HaltWindowReportTest : public testing::TestWithParam<HaltReportCase> {};

TEST_P(HaltWindowReportTest, ListsTheReportInTheBox) {
  const HaltReportCase& c = GetParam();
  ScreenModel model(25, 80);
  HaltWindowView view;
  view.lines = SplitReportLines(c.report);
  Rect window = DrawHaltWindow(model, view);
  // A report of three lines still gets a box of four rows, so the rectangle is the same for each
  // case.
  EXPECT_EQ(window, (Rect{8, 8, 11, 64}));
  std::vector<std::string> expected;
  for (const std::string& line : c.box) expected.push_back(Padded(line, kReportBoxColumns));
  EXPECT_EQ(BoxRows(model, window, 4), expected);
}

const std::string kListFile = Padded("C:\\BBS\\CDLIST\\DISC0.BBS", 65);

// A short report leaves the fourth row empty. With the padded name the cause takes two rows, and
// the run of blanks after the name shows as one; in the last case the text ends early, inside the
// error's description.
INSTANTIATE_TEST_SUITE_P(
    Examples, HaltWindowReportTest,
    testing::Values(
        HaltReportCase{"ReadOnlyAreaFile",
                       Report("FILECFG.PRO File could not be opened", 5, "FILECFG.PRO"),
                       {"Cause: FILECFG.PRO File could not be opened", "File : FILECFG.PRO",
                        "Error: 5 - Access Denied", ""}},
        HaltReportCase{"MissingListDirectory",
                       Report(kListFile + " File could not be opened", 3, kListFile),
                       {"Cause: C:\\BBS\\CDLIST\\DISC0.BBS File could", "not be opened",
                        "File : C:\\BBS\\CDLIST\\DISC0.BBS", "Error: 3 - Path Not Found"}},
        HaltReportCase{"LockedListFileCutAt198",
                       Report(kListFile + " File could not be opened", 32, kListFile),
                       {"Cause: C:\\BBS\\CDLIST\\DISC0.BBS File could", "not be opened",
                        "File : C:\\BBS\\CDLIST\\DISC0.BBS", "Error: 32 - File Is Alrea"}}),
    [](const testing::TestParamInfo<HaltReportCase>& case_info) { return case_info.param.name; });

// The window is rows 8 to 18, columns 8 to 71. The 34-character title starts at column 9 + (62 -
// 34) / 2 = 23, and the last two checks pin the cells where the shadow has not begun yet.
TEST(HaltWindowTest, FrameTitleAndShadow) {
  ScreenModel model(25, 80);
  HaltWindowView view;
  view.lines = {"one"};
  DrawHaltWindow(model, view);
  EXPECT_EQ(model.At(8, 8), (Cell{kFullBlock, 0x74}));
  EXPECT_EQ(model.At(8, 71), (Cell{kFullBlock, 0x74}));
  EXPECT_EQ(model.At(18, 40), (Cell{kLowerHalfBlock, 0x74}));
  EXPECT_EQ(Text(model, 9, 23, 34), kHaltTitle);
  EXPECT_EQ(model.At(9, 23).attribute, 0x70);
  EXPECT_EQ(model.At(19, 9).attribute, 0x08);
  EXPECT_EQ(model.At(19, 72).attribute, 0x08);
  EXPECT_EQ(model.At(9, 72).attribute, 0x08);
  EXPECT_EQ(model.At(8, 72).attribute, 0x07);
  EXPECT_EQ(model.At(19, 8).attribute, 0x07);
}

struct FocusCase {
  int focus;
  bool pressed;
  std::string row;  // window columns 15 to 50 of the button row
};

void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << "focus " << c.focus << (c.pressed ? " pressed" : "");
}

class HaltButtonsTest : public testing::TestWithParam<FocusCase> {};

TEST_P(HaltButtonsTest, FocusedButtonIsRed) {
  const FocusCase& c = GetParam();
  ScreenModel model(25, 80);
  HaltWindowView view;
  view.focus = c.focus;
  view.pressed = c.pressed;
  DrawHaltWindow(model, view);
  // Window row 9 for a box of four rows: 8 + 9 - 1 = 16. The next line pins the number itself, so
  // a change in HaltButtonRow cannot move both sides unseen.
  const int row = 8 + HaltButtonRow(4) - 1;
  EXPECT_EQ(row, 16);
  EXPECT_EQ(Text(model, row, 22, 36), c.row);
  for (int i = 0; i < kHaltButtonCount; ++i) {
    int column = 7 + kHaltButtonColumns[i];
    bool focused = i == c.focus;
    int hot = column + ((focused && c.pressed) ? 3 : 2);
    EXPECT_EQ(model.At(row, column).attribute, focused ? 0x47 : 0x17) << i;
    EXPECT_EQ(model.At(row, hot).character, kHaltButtonLabels[i][0]) << i;
    EXPECT_EQ(model.At(row, hot).attribute, focused ? 0x4F : 0x1F) << i;
    // The first cell after a button must have the window's colour again: Continue is 12 wide from
    // column 22, so this is column 34.
    EXPECT_EQ(model.At(row, column + ButtonWidth(kHaltButtonLabels[i])).attribute, 0x70) << i;
  }
}

// Moving the focus changes only colours, so the first two rows read the same; pressing System
// takes one of its blanks from the end and puts it in front.
INSTANTIATE_TEST_SUITE_P(
    Focus, HaltButtonsTest,
    testing::Values(FocusCase{kContinueButton, false, "  Continue       Halt       System  "},
                    FocusCase{kHaltButton, false, "  Continue       Halt       System  "},
                    FocusCase{kSystemButton, true, "  Continue       Halt        System "}));

// Six lines make a window of 6 + 7 = 13 rows, whose top moves up to 12 - 6 + 1 = 7. The first
// letter of Continue is then in row 7 + 11 - 1 = 17.
TEST(HaltWindowTest, LongReportGetsATallerBox) {
  ScreenModel model(25, 80);
  HaltWindowView view;
  for (int i = 1; i <= 6; ++i) view.lines.push_back("line " + std::to_string(i));
  Rect window = DrawHaltWindow(model, view);
  EXPECT_EQ(window, (Rect{7, 8, 13, 64}));
  std::vector<std::string> box = BoxRows(model, window, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], Padded(view.lines[i], 45));
  EXPECT_EQ(model.At(window.top + HaltButtonRow(6) - 1, 8 + 14 + 2).character, 'C');
}

TEST(HaltWindowTest, BoxScrollsWhenTheScreenHasNoRoom) {
  ScreenModel model(12, 80);
  HaltWindowView view;
  for (int i = 1; i <= 7; ++i) view.lines.push_back("line " + std::to_string(i));
  view.first_line = 1;
  Rect window = DrawHaltWindow(model, view);
  EXPECT_EQ(window.rows, 12);
  std::vector<std::string> box = BoxRows(model, window, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box[i], Padded(view.lines[i + 1], 45));
  int mark_column = window.left + kReportBoxColumn - 1 + kReportBoxColumns;
  EXPECT_EQ(model.At(window.top + 3, mark_column).character, kUpArrowGlyph);
  EXPECT_EQ(model.At(window.top + 7, mark_column).character, kDownArrowGlyph);
}

// The window starts at row 12 - 5 + 1 = 8, so the facts are in rows 11 to 14. The O of Ok is two
// cells into the button, at column 37 + 2 = 39.
TEST(SystemWindowTest, ShowsHostFactsAndScreenSize) {
  ScreenModel model(25, 80);
  Rect window =
      DrawSystemWindow(model, HostInfo{"Linux", "6.1.0", "x86_64"}, ButtonState::kFocused);
  EXPECT_EQ(window, (Rect{8, 14, 11, 53}));
  EXPECT_EQ(Text(model, 11, 18, 23), "Operating system: Linux");
  EXPECT_EQ(Text(model, 12, 18, 23), "Release         : 6.1.0");
  EXPECT_EQ(Text(model, 13, 18, 24), "Machine         : x86_64");
  EXPECT_EQ(Text(model, 14, 18, 39), "Screen          : 80 columns by 25 rows");
  EXPECT_EQ(model.At(16, 39), (Cell{'O', 0x4F}));
}

// The label takes 18 of the 45 columns, so 27 of the 80 letters fit and the last is at column 18 +
// 45 - 1 = 62; the blank margin and the frame at column 66 stay whole.
TEST(SystemWindowTest, LongFactStaysInsideTheWindow) {
  ScreenModel model(25, 80);
  DrawSystemWindow(model, HostInfo{"Linux", std::string(80, 'r'), "x"}, ButtonState::kFocused);
  EXPECT_EQ(model.At(12, 62).character, 'r');
  EXPECT_EQ(model.At(12, 63).character, ' ');
  EXPECT_EQ(model.At(12, 66), (Cell{kFullBlock, 0x74}));
}

}  // namespace
}  // namespace vorn
