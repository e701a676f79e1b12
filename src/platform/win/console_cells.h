#pragma once

// A console's cells as a terminal's bytes leave them: the escape sequences
// the screen is drawn with (cursor moves, colours, erasing, the cursor's
// look, its save and restore, line feeds that scroll) worked on a grid of
// characters and console attributes. A console that does not read escape
// sequences itself is given the grid through its cell API, in one write of
// the cells that changed.
//
// A console attribute is a DOS attribute: blue 1, green 2, red 4, bright 8
// for the foreground, the same shifted by 4 for the background.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct ConsoleCell {
  char16_t character = u' ';
  uint16_t attribute = 0x07;

  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// Cells from `top`, `left` to `bottom`, `right`, from 0 and inclusive;
// empty when `bottom` < `top`.
struct CellArea {
  int top = 0;
  int left = 0;
  int bottom = -1;
  int right = -1;

  bool empty() const { return bottom < top; }
};

class ConsoleCells {
 public:
  // A grid of blanks in `normal_attribute`, the console's own colours that
  // SGR 0 and the default colours (39, 49) stand for.
  ConsoleCells(int rows, int columns, uint16_t normal_attribute);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Rows and columns from 0. What the console showed before the first
  // bytes is put here (it counts as unchanged).
  ConsoleCell& At(int row, int column) { return cells_[Index(row, column)]; }
  const ConsoleCell& At(int row, int column) const { return cells_[Index(row, column)]; }
  const std::vector<ConsoleCell>& cells() const { return cells_; }

  // Works the bytes on the grid. A sequence or character cut at the end is
  // kept for the next bytes.
  void Feed(std::string_view bytes);
  // The cells changed since the last call, and forgets them.
  CellArea TakeChanged();

  // The cursor, from 0; on the last column also when it waits to wrap.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_ < columns_ ? cursor_column_ : columns_ - 1; }
  void SetCursor(int row, int column);
  bool cursor_visible() const { return cursor_visible_; }
  // An underline cursor asked for (DECSCUSR 3 or 4), else the console's own.
  bool cursor_underline() const { return cursor_underline_; }
  // The attribute text is written in now.
  uint16_t attribute() const { return attribute_; }

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  }
  void Put(char32_t character);
  void LineFeed();
  void Changed(int top, int left, int bottom, int right);
  void Escape(char final_byte);
  void ControlSequence(char final_byte);
  void SelectGraphicRendition(const std::vector<int>& numbers);

  int rows_;
  int columns_;
  uint16_t normal_attribute_;
  std::vector<ConsoleCell> cells_;
  CellArea changed_;

  int cursor_row_ = 0;
  int cursor_column_ = 0;  // columns_: waits to wrap
  uint16_t attribute_;
  bool cursor_visible_ = true;
  bool cursor_underline_ = false;
  int saved_row_ = 0;
  int saved_column_ = 0;
  uint16_t saved_attribute_;

  enum class State { kText, kEscape, kSequence } state_ = State::kText;
  std::string sequence_;  // the bytes after ESC [
  // A UTF-8 character under way: what it holds so far, how many bytes are
  // still to come.
  char32_t partial_ = 0;
  int partial_left_ = 0;
};

}  // namespace vorn
