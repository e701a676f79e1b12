#include "ui/terminal_renderer.h"

#include <algorithm>

#include "ui/terminal_glyphs.h"

namespace vorn {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// DECSCUSR 4: a steady underline, the DOS text-mode cursor.
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
constexpr std::string_view kDefaultCursor = "\x1b[0 q";
// Save and restore the cursor, for drawing before the program has placed it.
constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";

int32_t Packed(const Cell& cell) { return cell.character | (cell.attribute << 8); }

void AppendNumber(int value, std::string* out) { out->append(std::to_string(value)); }

}  // namespace

std::string AttributeSgr(uint8_t attribute) {
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  std::string sgr = "\x1b[0;";
  AppendNumber((foreground < 8 ? 30 : 90) + kDosToAnsiColour[foreground & 7], &sgr);
  sgr.push_back(';');
  AppendNumber((background < 8 ? 40 : 100) + kDosToAnsiColour[background & 7], &sgr);
  sgr.push_back('m');
  return sgr;
}

TerminalRenderer::TerminalRenderer(int rows, int columns, Options options)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      options_(options),
      shown_(static_cast<size_t>(rows_) * columns_, kUnknown) {}

void TerminalRenderer::MoveTo(int row, int column, std::string* out) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out->append("\x1b[");
  AppendNumber(row, out);
  out->push_back(';');
  AppendNumber(column, out);
  out->push_back('H');
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalRenderer::SetAttribute(uint8_t attribute, std::string* out) {
  if (attribute_ == attribute) return;
  out->append(AttributeSgr(attribute));
  attribute_ = attribute;
}

void TerminalRenderer::Clear(uint8_t attribute, std::string* out) {
  SetAttribute(attribute, out);
  // Erasing fills with the current background colour.
  out->append("\x1b[2J");
  std::fill(shown_.begin(), shown_.end(), Packed(Cell{' ', attribute}));
}

void TerminalRenderer::ScrollTo(uint64_t scrolled_rows, std::string* out) {
  uint64_t delta = scrolled_rows - scrolled_rows_;
  scrolled_rows_ = scrolled_rows;
  if (delta == 0) return;
  if (!options_.scroll || delta >= static_cast<uint64_t>(rows_)) {
    // Every row is new anyway: drawn in full below.
    std::fill(shown_.begin(), shown_.end(), kUnknown);
    return;
  }
  // Line feeds on the last row scroll the terminal as the model scrolled,
  // and keep the lines in the terminal's own history.
  int rows = static_cast<int>(delta);
  SetAttribute(kNormalAttribute, out);
  MoveTo(rows_, 1, out);
  out->append(static_cast<size_t>(rows), '\n');
  size_t shift = static_cast<size_t>(rows) * columns_;
  std::move(shown_.begin() + shift, shown_.end(), shown_.begin());
  // Not every terminal fills new rows with the current background.
  std::fill(shown_.end() - shift, shown_.end(), kUnknown);
}

void TerminalRenderer::Render(const ScreenModel& model, std::string* out) {
  const size_t start = out->size();
  if (scrolled_known_) {
    ScrollTo(model.scrolled_rows(), out);
  } else {
    scrolled_rows_ = model.scrolled_rows();
    scrolled_known_ = true;
  }

  bool drew = false;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      Cell cell = model.At(row, column);
      int32_t& shown = shown_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
      if (shown == Packed(cell)) continue;
      drew = true;
      MoveTo(row, column, out);
      SetAttribute(cell.attribute, out);
      out->append(Cp437Glyph(cell.character, options_.utf8));
      shown = Packed(cell);
      // After the last column the terminal's cursor waits to wrap: its place
      // is not to be relied on.
      if (++cursor_column_ > columns_) cursor_row_ = cursor_column_ = 0;
    }
  }

  if (drew || out->size() > start) {
    std::string before;
    // A cursor jumping over the screen while cells are drawn would flicker.
    if (cursor_look_ != CursorLook::kHidden) {
      before.append(kHideCursor);
      cursor_look_ = CursorLook::kHidden;
    }
    if (!model.cursor_placed()) before.append(kSaveCursor);
    out->insert(start, before);
    if (!model.cursor_placed()) {
      out->append(kRestoreCursor);
      cursor_row_ = cursor_column_ = 0;
      attribute_ = kUnknown;
    }
  }

  if (!model.cursor_placed()) {
    // The cursor stays where the program found it, and as it was.
    if (cursor_look_ == CursorLook::kHidden) {
      out->append(kShowCursor);
      cursor_look_ = CursorLook::kUnknown;
    }
    return;
  }
  if (model.cursor_visible()) {
    MoveTo(model.cursor_row(), model.cursor_column(), out);
    if (!underline_set_) {
      out->append(kUnderlineCursor);
      underline_set_ = true;
    }
    if (cursor_look_ != CursorLook::kShown) {
      out->append(kShowCursor);
      cursor_look_ = CursorLook::kShown;
    }
  } else if (cursor_look_ != CursorLook::kHidden) {
    out->append(kHideCursor);
    cursor_look_ = CursorLook::kHidden;
  }
}

void TerminalRenderer::Restore(const ScreenModel& model, std::string* out) {
  out->append("\x1b[0m");
  attribute_ = kUnknown;
  if (model.cursor_placed()) {
    int below = model.cursor_row() + (model.cursor_column() > 1 ? 1 : 0);
    for (int row = rows_; row >= below; --row) {
      bool blank = true;
      for (int column = 1; column <= columns_ && blank; ++column) {
        blank = model.At(row, column) == Cell{};
      }
      if (!blank) {
        below = row + 1;
        break;
      }
    }
    if (below <= rows_) {
      MoveTo(below, 1, out);
    } else {
      MoveTo(rows_, 1, out);
      out->push_back('\n');
    }
  }
  if (underline_set_) out->append(kDefaultCursor);
  out->append(kShowCursor);
  cursor_look_ = CursorLook::kShown;
}

void TerminalRenderer::Forget() {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  scrolled_known_ = false;
  cursor_row_ = cursor_column_ = 0;
  attribute_ = kUnknown;
  cursor_look_ = CursorLook::kUnknown;
  underline_set_ = false;
}

}  // namespace vorn
