#pragma once

// The text screen as a grid of character cells. Rows and columns count from
// 1 at the top-left corner, as the BBS's DOS screen does. Plain code with no
// terminal calls: the terminal renderer makes a terminal show it.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn {

// Attribute of a cleared cell: light grey on black.
constexpr uint8_t kNormalAttribute = 0x07;

// One character cell: a code page 437 byte and a DOS colour attribute
// (background * 16 + foreground).
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = kNormalAttribute;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells: top-left corner and size.
struct Rect {
  int top = 1;
  int left = 1;
  int rows = 0;
  int columns = 0;

  int bottom() const { return top + rows - 1; }
  int right() const { return left + columns - 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Cells saved from a rectangle, to be put back when a window closes.
struct SavedCells {
  Rect rect;
  std::vector<Cell> cells;  // row by row; cells off the screen hold blanks
};

class ScreenModel {
 public:
  // A size below 1 x 1 is taken as 1 x 1.
  ScreenModel(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool Contains(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }

  // A cell off the screen reads as a blank in the normal attribute and
  // ignores writes, so a window larger than the screen is simply clipped.
  Cell At(int row, int column) const;
  void Put(int row, int column, uint8_t character, uint8_t attribute);
  // The bytes of `text` from (row, column) rightwards, all in `attribute`.
  void PutText(int row, int column, std::string_view text, uint8_t attribute);
  void SetAttribute(int row, int column, uint8_t attribute);
  void Fill(const Rect& rect, uint8_t character, uint8_t attribute);
  // Every cell a blank in the normal attribute; the cursor stays.
  void Clear();

  SavedCells Save(const Rect& rect) const;
  void Restore(const SavedCells& saved);

  // Both non-zero: the cursor goes there (kept on the screen) and shows.
  // Either zero: the cursor is hidden and keeps its place.
  void SetCursor(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // False until the program first places or hides the cursor: until then
  // the terminal's cursor stays where the program found it.
  bool cursor_placed() const { return cursor_placed_; }

  // Console output: each byte at the cursor in the attribute that its cell
  // already has. CR goes to column 1, LF one row down; past the last column
  // the text continues on the next row; leaving the last row scrolls the
  // screen up one row with a blank last row. Every other byte, control bytes
  // included, is a character to show.
  void Write(std::string_view text);
  // Rows scrolled away since the start, so a renderer can scroll the
  // terminal instead of redrawing every row.
  uint64_t scrolled_rows() const { return scrolled_rows_; }

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row - 1) * columns_ + (column - 1);
  }
  void LineFeed();

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  bool cursor_placed_ = false;
  uint64_t scrolled_rows_ = 0;
};

}  // namespace vorn
