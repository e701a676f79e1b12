/*
 * The tests edit a ScreenModel, let a TerminalRenderer append its bytes to a string, replay that
 * string in a MiniTerminal and compare the two grids with ExpectShows. They mostly judge what a
 * terminal would show, and look at the bytes themselves where the amount or the kind of output
 * matters. Renderer and terminal both carry state from one render to the next, so each byte must
 * be fed exactly once and in order; that is why the string is cleared between a feed and the next
 * render. The parameterized suites run the same path over tables of attributes, scrolling texts
 * and cursor places.
 */
#include "ui/terminal_renderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/terminal_glyphs.h"

namespace vorn {
namespace {

// Just enough of a VT100-style terminal to replay what the renderer sends:
// cursor placement, SGR colours, erase, line feed, cursor save and restore,
// visibility and shape. Any other control byte fails the test.
class MiniTerminal {
 public:
  // Starts in the default colours 39 and 49. No DOS attribute maps to these, so a cell that was
  // neither drawn nor erased in a set colour cannot pass ExpectShows.
  struct Glyph {
    char32_t c = U' ';
    int fg = 39;
    int bg = 49;
  };

  MiniTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows) * columns) {}

  // Cursor, colours and a waiting wrap last from call to call, but a sequence or a multi-byte
  // glyph has to be whole within one call.
  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      uint8_t b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i);
      } else if (b == '\n') {
        LineFeed();
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        ADD_FAILURE() << "control byte " << int(b);
        ++i;
      } else {
        // The lead byte gives the length: 0xE2, which starts the full block E2 96 88, is not below
        // 0xE0 and so takes three bytes. Four-byte forms are not handled.
        size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        std::string_view glyph = bytes.substr(i, length);
        Print(Decode(glyph));
        i += length;
      }
    }
  }

  // Rows and columns count from 1, the cells from 0: on 10 columns, row 2 column 3 is cell 1 * 10
  // + 3 - 1 = 12. The place is not checked against the size.
  Glyph At(int row, int column) const { return cells_[(row - 1) * columns_ + column - 1]; }
  // The code point of a glyph's UTF-8 bytes.
  static char32_t Decode(std::string_view g) {
    // Goes through uint8_t because a signed char of 0x80 or more would otherwise be sign-extended
    // and spoil the bits above it.
    auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(g[i])); };
    if (g.size() == 1) return b(0);
    if (g.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    // For E2 96 88 this is 0x2000 | 0x580 | 0x08 = 0x2588.
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  }
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  int cursor_shape_ = 0;
  int fg_ = 39;
  int bg_ = 49;

 private:
  void Print(char32_t c) {
    // The wrap put off by the last column happens only now, when another glyph comes; it may
    // scroll the screen.
    if (pending_wrap_) {
      column_ = 1;
      LineFeed();
      pending_wrap_ = false;
    }
    cells_[(row_ - 1) * columns_ + column_ - 1] = Glyph{c, fg_, bg_};
    // The column stays on the last one instead of going past it, so a cursor read at this point
    // still names the cell just printed.
    if (column_ == columns_) {
      pending_wrap_ = true;
    } else {
      ++column_;
    }
  }

  // Moves down without touching the column, so a line feed alone does not return to column 1.
  void LineFeed() {
    pending_wrap_ = false;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    // On the last row the top row is dropped and a blank one added in the current colours. A
    // renderer that scrolls in the wrong colours is therefore caught by the colour checks.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(cells_.size() + columns_, Glyph{U' ', fg_, bg_});
  }

  // Takes the index of the ESC byte and returns the index of the first byte after the sequence.
  size_t Escape(std::string_view bytes, size_t i) {
    if (i + 1 >= bytes.size()) {
      ADD_FAILURE() << "lone ESC";
      return bytes.size();
    }
    char kind = bytes[i + 1];
    if (kind == '7') {
      // The colours are saved with the place, so a restore also undoes any colours set in between.
      saved_ = {row_, column_, fg_, bg_};
      return i + 2;
    }
    if (kind == '8') {
      row_ = saved_[0], column_ = saved_[1], fg_ = saved_[2], bg_ = saved_[3];
      pending_wrap_ = false;
      return i + 2;
    }
    EXPECT_EQ(kind, '[');
    // Digits, semicolon, question mark and space all lie below 0x40, so they count as parameters;
    // the first byte from 0x40 to 0x7E ends the sequence.
    size_t j = i + 2;
    while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
    std::string params(bytes.substr(i + 2, j - i - 2));
    char final_byte = bytes[j];
    std::vector<int> numbers;
    std::string digits;
    // The added semicolon closes the last number: "0;37;40" gives 0, 37, 40, and empty parameters
    // give a single 0. Other characters are skipped, so "?25" gives 25.
    for (char c : params + ";") {
      if (c >= '0' && c <= '9') {
        digits.push_back(c);
      } else if (c == ';') {
        numbers.push_back(digits.empty() ? 0 : std::stoi(digits));
        digits.clear();
      }
    }
    if (final_byte == 'H') {
      row_ = numbers[0];
      column_ = numbers[1];
      pending_wrap_ = false;
    } else if (final_byte == 'm') {
      // Applied from left to right, so a 0 has to come before the colours it is sent with:
      // "0;97;41" resets both and then sets 97 and 41.
      for (int n : numbers) {
        if (n == 0) fg_ = 39, bg_ = 49;
        if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) fg_ = n;
        if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) bg_ = n;
      }
    } else if (final_byte == 'J' && params == "2") {
      // Erased cells take the current background, and the cursor stays where it is.
      for (Glyph& g : cells_) g = Glyph{U' ', fg_, bg_};
    } else if ((final_byte == 'h' || final_byte == 'l') && params == "?25") {
      cursor_visible_ = final_byte == 'h';
    } else if (final_byte == 'q' && params.size() == 2 && params[1] == ' ') {
      cursor_shape_ = params[0] - '0';
    } else {
      // Sequences the renderer newly sends must be added above, or every test that replays them
      // fails here.
      ADD_FAILURE() << "unexpected sequence ESC [" << params << final_byte;
    }
    return j + 1;
  }

  int rows_;
  int columns_;
  std::vector<Glyph> cells_;
  // Set by a glyph in the last column; a line feed, a cursor placement or a restore cancels it.
  bool pending_wrap_ = false;
  std::vector<int> saved_ = {1, 1, 39, 49};
};

// The low four bits are the foreground, with 8 and up in the bright range: 0x9C has 12, which
// gives 90 + 1 = 91.
int Foreground(uint8_t attribute) {
  int f = attribute & 15;
  return (f < 8 ? 30 : 90) + kDosToAnsiColour[f & 7];
}
// The top bit is read as a bright background, not as blinking: 0x9C has 9, which gives 100 + 4 =
// 104.
int Background(uint8_t attribute) {
  int b = attribute >> 4;
  return (b < 8 ? 40 : 100) + kDosToAnsiColour[b & 7];
}

// The first cell that differs ends this function but not the test that called it.
void ExpectShows(const MiniTerminal& terminal, const ScreenModel& model) {
  for (int row = 1; row <= model.rows(); ++row) {
    for (int column = 1; column <= model.columns(); ++column) {
      Cell cell = model.At(row, column);
      MiniTerminal::Glyph glyph = terminal.At(row, column);
      // The expected glyph is the UTF-8 form, so this comparison suits only a renderer that sends
      // UTF-8.
      ASSERT_EQ(glyph.c, MiniTerminal::Decode(Cp437Glyph(cell.character, true)))
          << row << "," << column;
      ASSERT_EQ(glyph.fg, Foreground(cell.attribute)) << row << "," << column;
      ASSERT_EQ(glyph.bg, Background(cell.attribute)) << row << "," << column;
    }
  }
  if (model.cursor_placed()) {
    EXPECT_EQ(terminal.cursor_visible_, model.cursor_visible());
    // A hidden cursor may stand anywhere, so its place and shape are compared only when it is
    // shown.
    if (model.cursor_visible()) {
      EXPECT_EQ(terminal.row_, model.cursor_row());
      EXPECT_EQ(terminal.column_, model.cursor_column());
      EXPECT_EQ(terminal.cursor_shape_, 4);
    }
  }
}

// Every byte value in every attribute somewhere on the screen.
ScreenModel AllBytes(int rows, int columns) {
  ScreenModel model(rows, columns);
  int n = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column, ++n) {
      // Both values wrap at 256: cell 37 gets character 37 and attribute 259 - 256 = 3. As 7 is
      // odd, 256 cells run through every attribute once; a smaller screen holds only the first
      // values.
      model.Put(row, column, static_cast<uint8_t>(n), static_cast<uint8_t>(n * 7));
    }
  }
  return model;
}

struct SgrCase {
  uint8_t attribute;
  const char* sgr;
};

// GoogleTest finds this by argument type; the cast prints a number where a uint8_t would print as
// a character.
void PrintTo(const SgrCase& c, std::ostream* os) { *os << int(c.attribute); }

class AttributeSgrTest : public testing::TestWithParam<SgrCase> {};

TEST_P(AttributeSgrTest, MapsDosColoursToAnsi) {
  EXPECT_EQ(AttributeSgr(GetParam().attribute), GetParam().sgr);
}

// Written out as literals, these check the colour mapping without going through kDosToAnsiColour
// as Foreground and Background do.
INSTANTIATE_TEST_SUITE_P(
    Table, AttributeSgrTest,
    testing::Values(SgrCase{0x07, "\x1b[0;37;40m"}, SgrCase{0x70, "\x1b[0;30;47m"},
                    SgrCase{0x74, "\x1b[0;31;47m"}, SgrCase{0x17, "\x1b[0;37;44m"},
                    SgrCase{0x47, "\x1b[0;37;41m"}, SgrCase{0x1F, "\x1b[0;97;44m"},
                    SgrCase{0x4F, "\x1b[0;97;41m"}, SgrCase{0x18, "\x1b[0;90;44m"},
                    SgrCase{0x08, "\x1b[0;90;40m"}, SgrCase{0x23, "\x1b[0;36;42m"},
                    SgrCase{0x56, "\x1b[0;33;45m"}, SgrCase{0x9C, "\x1b[0;91;104m"},
                    SgrCase{0xFE, "\x1b[0;93;107m"}, SgrCase{0x3B, "\x1b[0;96;46m"}));

// With 320 cells every byte value occurs, so those below 0x20 must arrive as glyphs: sent raw they
// would fail in Feed or upset the layout.
TEST(TerminalRendererTest, FirstRenderDrawsEveryCell) {
  ScreenModel model = AllBytes(8, 40);
  model.SetCursor(3, 5);
  TerminalRenderer renderer(8, 40, {});
  std::string out;
  renderer.Render(model, &out);
  MiniTerminal terminal(8, 40);
  terminal.Feed(out);
  ExpectShows(terminal, model);
}

TEST(TerminalRendererTest, RepaintSendsOnlyChangedCells) {
  ScreenModel model = AllBytes(25, 80);
  model.SetCursor(1, 1);
  TerminalRenderer renderer(25, 80, {});
  MiniTerminal terminal(25, 80);
  std::string out;
  renderer.Render(model, &out);
  terminal.Feed(out);

  out.clear();
  renderer.Render(model, &out);
  EXPECT_EQ(out, "");

  model.Put(10, 10, 'x', 0x4F);
  model.Put(10, 11, 'y', 0x4F);
  model.Put(20, 70, 219, 0x74);
  model.SetCursor(25, 80);
  out.clear();
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
  // Drawing all 2000 cells would take at least 2000 bytes, so the limit shows that only the three
  // changed cells and the cursor were sent.
  EXPECT_LT(out.size(), 90u) << out;
}

TEST(TerminalRendererTest, ScrollingModelScrollsTheTerminal) {
  ScreenModel model(5, 10);
  model.SetCursor(1, 1);
  TerminalRenderer renderer(5, 10, {});
  MiniTerminal terminal(5, 10);
  std::string out;
  // Brings the terminal to the blank state of the new model, so the render after it has only the
  // letters to send.
  renderer.Clear(kNormalAttribute, &out);
  model.Write("a\r\nb\r\nc\r\nd\r\ne");
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);

  // The cursor is on row 5, so each of the three line feeds scrolls: the rows become d, e, f, g
  // and a blank one.
  model.Write("\r\nf\r\ng\r\n");
  out.clear();
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
  EXPECT_NE(out.find("\n\n\n"), std::string::npos);
  // The rows that moved up are not drawn again.
  EXPECT_EQ(out.find('d'), std::string::npos);
  // The letters can be searched for because no sequence the terminal accepts ends in d, e or g.
  EXPECT_EQ(out.find('e'), std::string::npos);
  EXPECT_NE(out.find('g'), std::string::npos);
}

struct ScrollCase {
  // Becomes part of the test's name, so it must be unique in its suite and a valid name for
  // GoogleTest.
  const char* name;
  std::string text;
  bool scroll;
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollRenderTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollRenderTest, TerminalMatchesTheModel) {
  const ScrollCase& c = GetParam();
  ScreenModel model = AllBytes(4, 6);
  // On the last row, the first line feed or wrap of the text already scrolls.
  model.SetCursor(4, 1);
  TerminalRenderer renderer(4, 6, {.utf8 = true, .scroll = c.scroll});
  MiniTerminal terminal(4, 6);
  std::string out;
  renderer.Render(model, &out);
  model.Write(c.text);
  // Appended to the first render and fed together with it, which the terminal takes just as two
  // feeds.
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
}

// On 4 rows of 6, three line feeds leave one old row and four leave none. The 13 letters fill two
// rows and start a third, so they scroll twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollRenderTest,
    testing::Values(ScrollCase{"OneRow", "ab\r\n", true},
                    ScrollCase{"AllButOne", "\n\n\nxyz", true},
                    ScrollCase{"AsManyAsRows", "\n\n\n\nq", true},
                    ScrollCase{"MoreThanRows", "\n\n\n\n\n\n\nq", true},
                    ScrollCase{"WrapScrolls", "abcdefghijklm", true},
                    ScrollCase{"WithoutTerminalScrolling", "ab\r\n\ncd", false}),
    [](const testing::TestParamInfo<ScrollCase>& case_info) { return case_info.param.name; });

TEST(TerminalRendererTest, ClearedScreenNeedsNoCells) {
  ScreenModel model(25, 80);
  TerminalRenderer renderer(25, 80, {});
  std::string out;
  renderer.Clear(kNormalAttribute, &out);
  EXPECT_EQ(out, "\x1b[0;37;40m\x1b[2J");
  out.clear();
  renderer.Render(model, &out);
  // The program has not placed the cursor: nothing to do.
  EXPECT_EQ(out, "");
}

TEST(TerminalRendererTest, UnplacedCursorIsLeftWhereItWas) {
  ScreenModel model(5, 10);
  model.Put(2, 2, 'x', 0x1F);
  TerminalRenderer renderer(5, 10, {});
  MiniTerminal terminal(5, 10);
  // Fed past the renderer, which cannot know this place and has to bring the cursor back to it.
  terminal.Feed("\x1b[4;7H");
  std::string out;
  renderer.Render(model, &out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.At(2, 2).c, U'x');
  EXPECT_EQ(terminal.row_, 4);
  EXPECT_EQ(terminal.column_, 7);
  EXPECT_TRUE(terminal.cursor_visible_);
}

// After the last column the terminal's cursor waits to wrap: what comes next
// there, a cell or the cursor, is moved to afresh, not taken as one column on
// or the start of the next row.
TEST(TerminalRendererTest, ThePlaceAfterTheLastColumnIsNotReliedOn) {
  ScreenModel model(4, 6);
  TerminalRenderer renderer(4, 6, {});
  MiniTerminal terminal(4, 6);
  std::string out;
  renderer.Clear(kNormalAttribute, &out);
  model.Put(2, 6, 'A', kNormalAttribute);
  model.SetCursor(2, 6);
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);

  // The same cell again, with the terminal still waiting to wrap unless the cursor was placed
  // afresh: sent without a move, 'B' would land on row 3, column 1.
  model.Put(2, 6, 'B', kNormalAttribute);
  model.SetCursor(3, 1);
  out.clear();
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
}

// Drawn without a cursor of its own, the screen is drawn between a save and
// a restore of the terminal's cursor, and the restore brings back the
// colours of the save too: the next cells set their colours afresh.
TEST(TerminalRendererTest, ColoursAreSetAgainAfterTheCursorIsRestored) {
  ScreenModel model(5, 10);
  model.Put(2, 2, 'x', 0x1F);
  TerminalRenderer renderer(5, 10, {});
  MiniTerminal terminal(5, 10);
  std::string out;
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);

  // In the colours of the last cell drawn before the restore.
  model.Put(3, 3, 'y', kNormalAttribute);
  // Without new colours 'y' would appear in 39 and 49, which the restore brought back from before
  // the first render.
  out.clear();
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
}

TEST(TerminalRendererTest, CursorHiddenAndShownAgain) {
  ScreenModel model(5, 10);
  TerminalRenderer renderer(5, 10, {});
  MiniTerminal terminal(5, 10);
  std::string out;
  // Row and column 0 hide the cursor.
  model.SetCursor(0, 0);
  renderer.Render(model, &out);
  terminal.Feed(out);
  EXPECT_FALSE(terminal.cursor_visible_);
  out.clear();
  model.SetCursor(3, 4);
  renderer.Render(model, &out);
  terminal.Feed(out);
  ExpectShows(terminal, model);
  EXPECT_TRUE(terminal.cursor_visible_);
}

// Given back, the cursor starts the row below what the screen shows, so that
// what follows the run is written under it.
struct RestoreCase {
  const char* name;
  int cursor_row;
  int cursor_column;
  int text_row;  // a row with text on it, 0: none
  // Not read when `scrolls` is set; the cursor is then expected on the last row, 5.
  int row;       // where the cursor is given back
  bool scrolls;  // the terminal scrolls one row for it
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreTest : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, GivesBackColoursAndCursorBelowTheScreen) {
  const RestoreCase& c = GetParam();
  ScreenModel model(5, 10);
  if (c.text_row != 0) model.PutText(c.text_row, 1, "text", 0x4F);
  model.SetCursor(c.cursor_row, c.cursor_column);
  // Hides the cursor after it was placed; the expected row still follows the earlier place, so row
  // 2, column 5 gives row 3.
  model.SetCursor(0, 0);
  TerminalRenderer renderer(5, 10, {});
  MiniTerminal terminal(5, 10);
  std::string out;
  renderer.Render(model, &out);
  renderer.Restore(model, &out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.fg_, 39);
  EXPECT_EQ(terminal.bg_, 49);
  EXPECT_TRUE(terminal.cursor_visible_);
  EXPECT_EQ(terminal.cursor_shape_, 0);
  EXPECT_EQ(terminal.row_, c.scrolls ? 5 : c.row);
  EXPECT_EQ(terminal.column_, 1);
  // Scrolled or not, the text is still there.
  if (c.text_row != 0) {
    // Scrolling by one moves the text up with everything else, from row 5 to row 4.
    EXPECT_EQ(terminal.At(c.text_row - (c.scrolls ? 1 : 0), 1).c, U't');
  }
}

// A cursor in column 1 with no text on or below its row keeps that row. Further right it goes one
// row down, and text lower down pushes it below that text, from row 1 to row 4 for text on row 3.
// Where that would be row 6, the terminal scrolls.
INSTANTIATE_TEST_SUITE_P(Cases, RestoreTest,
                         testing::Values(RestoreCase{"AtTheStartOfABlankRow", 3, 1, 2, 3, false},
                                         RestoreCase{"AfterTextOnItsRow", 2, 5, 0, 3, false},
                                         RestoreCase{"AboveText", 1, 1, 3, 4, false},
                                         RestoreCase{"OnTheLastRow", 5, 3, 0, 5, true},
                                         RestoreCase{"TextOnTheLastRow", 1, 1, 5, 5, true}),
                         [](const testing::TestParamInfo<RestoreCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(TerminalRendererTest, AsciiLocaleGetsPlainCharacters) {
  // 8 * 32 is 256 cells, so each byte value is drawn exactly once.
  ScreenModel model = AllBytes(8, 32);
  TerminalRenderer renderer(8, 32, {.utf8 = false, .scroll = true});
  std::string out;
  renderer.Render(model, &out);
  for (char c : out) {
    uint8_t b = static_cast<uint8_t>(c);
    // Only ESC and printable ASCII may occur; nothing scrolls here, so not even a line feed is
    // expected.
    EXPECT_TRUE(b == 0x1b || (b >= 0x20 && b < 0x7F)) << int(b);
  }
}

}  // namespace
}  // namespace vorn
