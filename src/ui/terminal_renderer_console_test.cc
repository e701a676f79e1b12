// What the renderer sends, worked on the cells of a console that reads no
// escape sequences (the Windows host's ConsoleCells): after every repaint
// the console's cells, colours and cursor are the model's.

#include <gtest/gtest.h>

#include <string>

#include "platform/win/console_cells.h"
#include "ui/screen_model.h"
#include "ui/terminal_glyphs.h"
#include "ui/terminal_renderer.h"

namespace vorn {
namespace {

constexpr int kRows = 6;
constexpr int kColumns = 12;

// The code point of a glyph's UTF-8 bytes (the 437 glyphs are all in the
// first plane).
char16_t CodePoint(std::string_view glyph) {
  auto b = [&](size_t i) { return static_cast<char16_t>(static_cast<uint8_t>(glyph[i])); };
  if (glyph.size() == 1) return b(0);
  if (glyph.size() == 2) return static_cast<char16_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F));
  return static_cast<char16_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
}

class ConsoleReplay {
 public:
  ConsoleReplay() : renderer_(kRows, kColumns, {.utf8 = true, .scroll = true}) {}

  // Renders `model` and hands the bytes to the console.
  void Render(const ScreenModel& model) {
    std::string bytes;
    renderer_.Render(model, &bytes);
    cells_.Feed(bytes);
  }
  void Restore(const ScreenModel& model) {
    std::string bytes;
    renderer_.Restore(model, &bytes);
    cells_.Feed(bytes);
  }

  void ExpectShows(const ScreenModel& model) const {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell cell = model.At(row, column);
        const ConsoleCell shown = cells_.At(row - 1, column - 1);
        EXPECT_EQ(shown.character, CodePoint(Cp437Glyph(cell.character, true)))
            << row << "," << column;
        EXPECT_EQ(shown.attribute, cell.attribute) << row << "," << column;
      }
    }
    if (model.cursor_placed()) {
      EXPECT_EQ(cells_.cursor_visible(), model.cursor_visible());
      if (model.cursor_visible()) {
        EXPECT_EQ(cells_.cursor_row(), model.cursor_row() - 1);
        EXPECT_EQ(cells_.cursor_column(), model.cursor_column() - 1);
        EXPECT_TRUE(cells_.cursor_underline());
      }
    }
  }

  ConsoleCells& cells() { return cells_; }

 private:
  TerminalRenderer renderer_;
  // The console's own colours are light grey on black, as DOS's are.
  ConsoleCells cells_{kRows, kColumns, kNormalAttribute};
};

TEST(TerminalRendererConsoleTest, EveryRepaintShowsTheModel) {
  ConsoleReplay console;
  ScreenModel model(kRows, kColumns);
  model.Write("VORN 1.05\r\nGetting\r\n");
  console.Render(model);
  console.ExpectShows(model);

  // A window: its frame in the block glyphs, colours of every kind, and a
  // shadow; the cursor hidden.
  model.Fill(Rect{2, 2, 4, 9}, 0xDB, 0x47);
  model.PutText(3, 3, "Ok \x01\xb3\xdc", 0x4F);
  model.Fill(Rect{6, 3, 1, 9}, ' ', 0x08);
  model.SetCursor(0, 0);
  console.Render(model);
  console.ExpectShows(model);

  // Only some cells change, the cursor shows on the last column.
  model.PutText(3, 4, "k", 0x1E);
  model.SetCursor(4, kColumns);
  console.Render(model);
  console.ExpectShows(model);

  // The text scrolls: the console scrolls with it.
  model.SetCursor(kRows, 1);
  model.Write("one\r\ntwo\r\nthree\r\n");
  console.Render(model);
  console.ExpectShows(model);
  model.Write(std::string(kColumns * 2 + 3, 'x'));
  console.Render(model);
  console.ExpectShows(model);
}

// Drawn before the program has placed the cursor: it stays where the run
// found it, visible as it was.
TEST(TerminalRendererConsoleTest, UnplacedCursorStaysWhereTheConsoleHadIt) {
  ConsoleReplay console;
  console.cells().SetCursor(4, 7);
  ScreenModel model(kRows, kColumns);
  model.PutText(1, 1, "banner", 0x0F);
  console.Render(model);
  console.ExpectShows(model);
  EXPECT_EQ(console.cells().cursor_row(), 4);
  EXPECT_EQ(console.cells().cursor_column(), 7);
  EXPECT_TRUE(console.cells().cursor_visible());
}

// At the end the console has its own colours and cursor again, on the row
// below what the screen shows; on a full screen it scrolls one row for it.
TEST(TerminalRendererConsoleTest, RestoreGivesBackColoursAndCursor) {
  for (int last_text_row : {3, kRows}) {
    ConsoleReplay console;
    ScreenModel model(kRows, kColumns);
    model.PutText(last_text_row, 1, "text", 0x4E);
    model.SetCursor(0, 0);
    console.Render(model);
    console.Restore(model);
    EXPECT_TRUE(console.cells().cursor_visible()) << last_text_row;
    EXPECT_FALSE(console.cells().cursor_underline()) << last_text_row;
    EXPECT_EQ(console.cells().attribute(), kNormalAttribute) << last_text_row;
    EXPECT_EQ(console.cells().cursor_column(), 0) << last_text_row;
    if (last_text_row < kRows) {
      EXPECT_EQ(console.cells().cursor_row(), last_text_row) << last_text_row;
    } else {
      EXPECT_EQ(console.cells().cursor_row(), kRows - 1);
      EXPECT_EQ(console.cells().At(kRows - 2, 0).character, u't');
    }
  }
}

}  // namespace
}  // namespace vorn
