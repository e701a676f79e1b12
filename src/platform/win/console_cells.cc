#include "platform/win/console_cells.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr char kEsc = '\x1b';
constexpr char32_t kReplacement = 0xFFFD;
// Longer sequences are none the screen sends: read to their end, then
// dropped.
constexpr size_t kLongestSequence = 32;

// ANSI colour order (red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6)
// to the console's (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6).
constexpr uint16_t kAnsiToConsole[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The numbers of a sequence's parameters: "2;15" is {2, 15}, an empty one
// is 0.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 9999);
    }
  }
  return numbers;
}

}  // namespace

ConsoleCells::ConsoleCells(int rows, int columns, uint16_t normal_attribute)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      normal_attribute_(normal_attribute),
      cells_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_),
             ConsoleCell{u' ', normal_attribute}),
      attribute_(normal_attribute),
      saved_attribute_(normal_attribute) {}

void ConsoleCells::SetCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 0, rows_ - 1);
  cursor_column_ = std::clamp(column, 0, columns_ - 1);
}

void ConsoleCells::Changed(int top, int left, int bottom, int right) {
  if (changed_.empty()) {
    changed_ = CellArea{top, left, bottom, right};
    return;
  }
  changed_.top = std::min(changed_.top, top);
  changed_.left = std::min(changed_.left, left);
  changed_.bottom = std::max(changed_.bottom, bottom);
  changed_.right = std::max(changed_.right, right);
}

CellArea ConsoleCells::TakeChanged() {
  CellArea taken = changed_;
  changed_ = CellArea{};
  return taken;
}

// A line feed returns the carriage too, as a terminal's output does when
// the line discipline turns it into CR LF. On the last row it scrolls.
void ConsoleCells::LineFeed() {
  cursor_column_ = 0;
  if (cursor_row_ + 1 < rows_) {
    ++cursor_row_;
    return;
  }
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), ConsoleCell{u' ', attribute_});
  Changed(0, 0, rows_ - 1, columns_ - 1);
}

void ConsoleCells::Put(char32_t character) {
  // The 437 glyphs are all in the first plane: a console cell holds one
  // UTF-16 unit.
  if (character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    character = kReplacement;
  }
  if (cursor_column_ >= columns_) LineFeed();
  At(cursor_row_, cursor_column_) = ConsoleCell{static_cast<char16_t>(character), attribute_};
  Changed(cursor_row_, cursor_column_, cursor_row_, cursor_column_);
  ++cursor_column_;
}

void ConsoleCells::SelectGraphicRendition(const std::vector<int>& numbers) {
  const uint16_t normal_fg = normal_attribute_ & 0x0F;
  const uint16_t normal_bg = normal_attribute_ & 0xF0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    uint16_t fg = attribute_ & 0x0F;
    uint16_t bg = attribute_ & 0xF0;
    if (n == 0) {
      fg = normal_fg;
      bg = normal_bg;
    } else if (n == 1) {
      fg |= 0x08;
    } else if (n == 22) {
      fg &= 0x07;
    } else if (n >= 30 && n <= 37) {
      fg = kAnsiToConsole[n - 30];
    } else if (n >= 90 && n <= 97) {
      fg = 0x08 | kAnsiToConsole[n - 90];
    } else if (n == 39) {
      fg = normal_fg;
    } else if (n >= 40 && n <= 47) {
      bg = static_cast<uint16_t>(kAnsiToConsole[n - 40] << 4);
    } else if (n >= 100 && n <= 107) {
      bg = static_cast<uint16_t>((0x08 | kAnsiToConsole[n - 100]) << 4);
    } else if (n == 49) {
      bg = normal_bg;
    } else if ((n == 38 || n == 48) && i + 1 < numbers.size()) {
      // A colour of 256 or of 24 bits: its numbers are no renditions.
      i += numbers[i + 1] == 5 ? 2 : numbers[i + 1] == 2 ? 4 : 1;
    }
    attribute_ = fg | bg;
  }
}

void ConsoleCells::ControlSequence(char final_byte) {
  std::string_view sequence = sequence_;
  const bool private_mode = !sequence.empty() && sequence[0] == '?';
  if (private_mode) sequence.remove_prefix(1);
  size_t intermediates = sequence.size();
  while (intermediates > 0 && sequence[intermediates - 1] >= 0x20 &&
         sequence[intermediates - 1] <= 0x2F) {
    --intermediates;
  }
  const std::string_view intermediate = sequence.substr(intermediates);
  const std::vector<int> numbers = Numbers(sequence.substr(0, intermediates));
  if (private_mode) {
    if ((final_byte == 'h' || final_byte == 'l') && numbers[0] == 25) {
      cursor_visible_ = final_byte == 'h';
    }
    return;
  }
  if (intermediate == " " && final_byte == 'q') {
    cursor_underline_ = numbers[0] == 3 || numbers[0] == 4;
    return;
  }
  if (!intermediate.empty()) return;
  switch (final_byte) {
    case 'H':
    case 'f':
      SetCursor(std::max(numbers[0], 1) - 1, numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0);
      break;
    case 'm':
      SelectGraphicRendition(numbers);
      break;
    case 'J': {
      // From the cursor to the end (0), from the start to the cursor (1), all.
      const size_t cursor = Index(cursor_row_, cursor_column());
      size_t from = numbers[0] == 0 ? cursor : 0;
      size_t to = numbers[0] == 1 ? cursor + 1 : cells_.size();
      std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(from),
                cells_.begin() + static_cast<std::ptrdiff_t>(to), ConsoleCell{u' ', attribute_});
      Changed(static_cast<int>(from) / columns_, 0, static_cast<int>(to - 1) / columns_,
              columns_ - 1);
      break;
    }
    default:
      break;
  }
}

void ConsoleCells::Escape(char final_byte) {
  switch (final_byte) {
    case '7':
      saved_row_ = cursor_row_;
      saved_column_ = cursor_column_;
      saved_attribute_ = attribute_;
      break;
    case '8':
      cursor_row_ = saved_row_;
      cursor_column_ = saved_column_;
      attribute_ = saved_attribute_;
      break;
    default:
      break;
  }
}

void ConsoleCells::Feed(std::string_view bytes) {
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (state_ == State::kEscape) {
      if (c == '[') {
        state_ = State::kSequence;
        sequence_.clear();
      } else if (byte < 0x20 || byte > 0x2F) {
        // ESC with intermediates (ESC ( B) ends at its final byte too.
        state_ = State::kText;
        Escape(c);
      }
      continue;
    }
    if (state_ == State::kSequence) {
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kText;
        if (sequence_.size() <= kLongestSequence) ControlSequence(c);
        continue;
      }
      if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_.size() <= kLongestSequence) sequence_.push_back(c);
        continue;
      }
      // A control within a sequence breaks it off and acts as itself.
      state_ = State::kText;
    }
    if (partial_left_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        partial_ = (partial_ << 6) | (byte & 0x3F);
        if (--partial_left_ == 0) Put(partial_);
        continue;
      }
      // Cut short: the bytes so far were no character.
      partial_left_ = 0;
      Put(kReplacement);
    }
    if (byte >= 0x80) {
      if (byte >= 0xC2 && byte <= 0xF4) {
        partial_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        partial_ = byte & (0x3F >> partial_left_);
      } else {
        Put(kReplacement);
      }
      continue;
    }
    if (byte >= 0x20 && byte != 0x7F) {
      Put(byte);
    } else if (c == kEsc) {
      state_ = State::kEscape;
    } else if (c == '\n' || c == '\v' || c == '\f') {
      LineFeed();
    } else if (c == '\r') {
      cursor_column_ = 0;
    } else if (c == '\b') {
      cursor_column_ = std::max(cursor_column() - 1, 0);
    }
  }
}

}  // namespace vorn
