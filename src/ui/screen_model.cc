/*
 * Keeps the screen's cells row after row in one vector and turns drawing and console output into
 * changes to it. Text, fills and restored cells go through Put, which drops what is off the
 * screen, while Write works at a cursor that SetCursor, the wrap and LineFeed keep inside the
 * grid. Save and Restore visit a rectangle in the same order, so cells match by position alone.
 */
#include "ui/screen_model.h"

#include <algorithm>

namespace vorn {

// cells_ is sized from the raised rows_ and columns_, which works because they are declared, and
// so initialised, before it.
ScreenModel::ScreenModel(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<size_t>(rows_) * columns_) {}

Cell ScreenModel::At(int row, int column) const {
  if (!Contains(row, column)) return Cell{};
  return cells_[Index(row, column)];
}

void ScreenModel::Put(int row, int column, uint8_t character, uint8_t attribute) {
  if (!Contains(row, column)) return;
  cells_[Index(row, column)] = Cell{character, attribute};
}

void ScreenModel::PutText(int row, int column, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    Put(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute);
  }
}

void ScreenModel::SetAttribute(int row, int column, uint8_t attribute) {
  if (!Contains(row, column)) return;
  cells_[Index(row, column)].attribute = attribute;
}

void ScreenModel::Fill(const Rect& rect, uint8_t character, uint8_t attribute) {
  for (int row = rect.top; row <= rect.bottom(); ++row) {
    for (int column = rect.left; column <= rect.right(); ++column) {
      Put(row, column, character, attribute);
    }
  }
}

void ScreenModel::Clear() { std::fill(cells_.begin(), cells_.end(), Cell{}); }

SavedCells ScreenModel::Save(const Rect& rect) const {
  SavedCells saved{rect, {}};
  saved.cells.reserve(static_cast<size_t>(std::max(rect.rows, 0)) * std::max(rect.columns, 0));
  for (int row = rect.top; row <= rect.bottom(); ++row) {
    for (int column = rect.left; column <= rect.right(); ++column) {
      saved.cells.push_back(At(row, column));
    }
  }
  return saved;
}

void ScreenModel::Restore(const SavedCells& saved) {
  size_t i = 0;
  for (int row = saved.rect.top; row <= saved.rect.bottom(); ++row) {
    for (int column = saved.rect.left; column <= saved.rect.right(); ++column, ++i) {
      // Fewer cells than the rectangle has: the rest of the screen is left alone.
      if (i >= saved.cells.size()) return;
      Put(row, column, saved.cells[i].character, saved.cells[i].attribute);
    }
  }
}

void ScreenModel::SetCursor(int row, int column) {
  // Set before the zero test, because hiding the cursor counts as placing it.
  cursor_placed_ = true;
  if (row == 0 || column == 0) {
    cursor_visible_ = false;
    return;
  }
  cursor_row_ = std::clamp(row, 1, rows_);
  cursor_column_ = std::clamp(column, 1, columns_);
  cursor_visible_ = true;
}

void ScreenModel::LineFeed() {
  if (cursor_row_ < rows_) {
    ++cursor_row_;
    return;
  }
  // The rows move towards the front, so the overlapping ranges are copied correctly; with one row
  // nothing moves and the row is just blanked.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
  ++scrolled_rows_;
}

void ScreenModel::Write(std::string_view text) {
  for (char byte : text) {
    if (byte == '\r') {
      cursor_column_ = 1;
    } else if (byte == '\n') {
      LineFeed();
    } else {
      // No Contains test is needed: the cursor is within the grid before each byte.
      cells_[Index(cursor_row_, cursor_column_)].character = static_cast<uint8_t>(byte);
      // As on the DOS console, the cursor wraps as soon as the last column is
      // written, scrolling at once on the last row.
      if (++cursor_column_ > columns_) {
        cursor_column_ = 1;
        LineFeed();
      }
    }
  }
}

}  // namespace vorn
