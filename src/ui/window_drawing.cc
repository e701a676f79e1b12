/*
 * Draws the program's windows by writing characters and attributes into a ScreenModel, with rows
 * and columns counted from 1. Each window function gets its rectangle from PlaceWindow, lets
 * DrawFrame clear it, puts text and buttons on top, darkens the shadow and returns the rectangle.
 * No state is kept here and the covered cells are not saved, so a caller that wants them back
 * saves them before drawing.
 */
#include "ui/window_drawing.h"

#include <algorithm>

namespace vorn {
namespace {

// At most `width` bytes of `text`, so a long value never leaves its field.
void PutClipped(ScreenModel& model, int row, int column, std::string_view text, size_t width,
                uint8_t attribute) {
  model.PutText(row, column, text.substr(0, std::min(text.size(), width)), attribute);
}

// Centres between the side edges: with 62 columns inside, the 34-character halt title starts (62 -
// 34) / 2 = 14 columns in. An odd blank left over goes to the right.
void PutCentred(ScreenModel& model, const Rect& window, int row, std::string_view text,
                uint8_t attribute) {
  int inside = window.columns - 2;
  text = text.substr(0, std::min<size_t>(text.size(), std::max(inside, 0)));
  int column = window.left + 1 + (inside - static_cast<int>(text.size())) / 2;
  model.PutText(window.top + row - 1, column, text, attribute);
}

}  // namespace

Rect PlaceWindow(int screen_rows, int screen_columns, int rows, int columns) {
  Rect rect{screen_rows / 2 - rows / 2 + 1, screen_columns / 2 - columns / 2, rows, columns};
  // min runs before max: when the window is larger than the screen the upper limit falls below 1,
  // and max lifts it back. For 9 rows on 5 the limit is -3 and top ends at 1.
  rect.top = std::max(1, std::min(rect.top, screen_rows - rows + 1));
  rect.left = std::max(1, std::min(rect.left, screen_columns - columns + 1));
  return rect;
}

Rect CoveredByWindow(const Rect& window) {
  return Rect{window.top, window.left, window.rows + 1, window.columns + 1};
}

uint8_t ShadowAttribute(uint8_t attribute) {
  uint8_t foreground = attribute & 0x0F;
  if (foreground >= 9) return foreground - 8;
  // 8 stays 8 here: less 8 it would turn black and its character would vanish on the black
  // background.
  if (foreground >= 1) return 8;
  return 0;
}

// Darkens the cells as it finds them, so it must run once per drawing: a second pass over the same
// cells would take 0x1F to 0x07 and then to 0x08.
void DrawShadow(ScreenModel& model, const Rect& window) {
  auto darken = [&model](int row, int column) {
    model.SetAttribute(row, column, ShadowAttribute(model.At(row, column).attribute));
  };
  for (int column = window.left + 1; column <= window.right() + 1; ++column) {
    darken(window.bottom() + 1, column);
  }
  // Stops at the window's last row, as the loop above has already darkened the corner cell.
  for (int row = window.top + 1; row <= window.bottom(); ++row) darken(row, window.right() + 1);
}

void DrawFrame(ScreenModel& model, const Rect& window) {
  model.Fill(window, ' ', kWindowAttribute);
  for (int column = window.left; column <= window.right(); ++column) {
    bool corner = column == window.left || column == window.right();
    model.Put(window.top, column, kFullBlock, kFrameAttribute);
    model.Put(window.bottom(), column, corner ? kFullBlock : kLowerHalfBlock, kFrameAttribute);
  }
  for (int row = window.top + 1; row < window.bottom(); ++row) {
    model.Put(row, window.left, kFullBlock, kFrameAttribute);
    model.Put(row, window.right(), kFullBlock, kFrameAttribute);
  }
}

int ButtonWidth(std::string_view label) { return static_cast<int>(label.size()) + 4; }

void DrawButton(ScreenModel& model, int row, int column, std::string_view label,
                ButtonState state) {
  bool focused = state == ButtonState::kFocused || state == ButtonState::kPressed;
  uint8_t attribute = focused ? kButtonFocusedAttribute : kButtonAttribute;
  uint8_t hot_key = focused ? kButtonHotKeyFocusedAttribute : kButtonHotKeyAttribute;
  if (state == ButtonState::kUnavailable) attribute = hot_key = kButtonUnavailableAttribute;
  int width = ButtonWidth(label);
  // The blanks go first over the full width; a pressed label, moved one column right, covers one
  // of the two at the end and still stays inside the button.
  for (int i = 0; i < width; ++i) model.Put(row, column + i, ' ', attribute);
  int text_column = column + (state == ButtonState::kPressed ? 3 : 2);
  model.PutText(row, text_column, label, attribute);
  // Comes after PutText, which gives the whole label one colour; an empty label has no letter to
  // mark.
  if (!label.empty()) model.SetAttribute(row, text_column, hot_key);
}

Rect DrawMessageWindow(ScreenModel& model, const MessageLines& centred, ButtonState ok) {
  Rect window =
      PlaceWindow(model.rows(), model.columns(), kMessageWindowRows, kMessageWindowColumns);
  DrawFrame(model, window);
  int column = window.left + kMessageLineColumn - 1;
  model.PutText(window.top + 2, column, centred.Line1.view(), kWindowAttribute);
  model.PutText(window.top + 3, column, centred.Line2.view(), kWindowAttribute);
  model.PutText(window.top + 4, column, centred.Line3.view(), kWindowAttribute);
  DrawButton(model, window.top + kOkButtonRow - 1, window.left + kOkButtonColumn - 1, kOkLabel, ok);
  DrawShadow(model, window);
  return window;
}

int ReportBoxRows(int line_count, int screen_rows) {
  // std::clamp needs a lower bound not above the upper one, so room is never under 4. On 25 rows
  // room is 18; on 12 rows it is 5, and seven lines have to scroll.
  int room = std::max(kReportBoxMinRows, screen_rows - HaltWindowRows(0));
  return std::clamp(line_count, kReportBoxMinRows, room);
}

Rect HaltWindowRect(int screen_rows, int screen_columns, int line_count) {
  return PlaceWindow(screen_rows, screen_columns,
                     HaltWindowRows(ReportBoxRows(line_count, screen_rows)), kHaltWindowColumns);
}

Rect DrawHaltWindow(ScreenModel& model, const HaltWindowView& view) {
  int line_count = static_cast<int>(view.lines.size());
  int box_rows = ReportBoxRows(line_count, model.rows());
  Rect window = HaltWindowRect(model.rows(), model.columns(), line_count);
  DrawFrame(model, window);
  PutCentred(model, window, 2, kHaltTitle, kWindowAttribute);

  int box_top = window.top + kReportBoxRow - 1;
  int box_left = window.left + kReportBoxColumn - 1;
  model.Fill(Rect{box_top, box_left, box_rows, kReportBoxColumns}, ' ', kReportBoxAttribute);
  // first_line must not be negative, as it indexes the lines directly; rows past the report's end
  // keep the blanks of the Fill.
  for (int i = 0; i < box_rows && view.first_line + i < line_count; ++i) {
    PutClipped(model, box_top + i, box_left, view.lines[view.first_line + i], kReportBoxColumns,
               kReportBoxAttribute);
  }
  // Marks beside the box tell that the report goes on above or below.
  int mark_column = box_left + kReportBoxColumns;
  if (view.first_line > 0) model.Put(box_top, mark_column, kUpArrowGlyph, kWindowAttribute);
  // With 7 lines, 5 rows and first_line 1, 1 + 5 < 7 still leaves a line below; at first_line 2
  // the mark is gone.
  if (view.first_line + box_rows < line_count) {
    model.Put(box_top + box_rows - 1, mark_column, kDownArrowGlyph, kWindowAttribute);
  }

  int button_row = window.top + HaltButtonRow(box_rows) - 1;
  for (int i = 0; i < kHaltButtonCount; ++i) {
    ButtonState state = ButtonState::kNormal;
    if (i == view.focus) state = view.pressed ? ButtonState::kPressed : ButtonState::kFocused;
    DrawButton(model, button_row, window.left + kHaltButtonColumns[i] - 1, kHaltButtonLabels[i],
               state);
  }
  DrawShadow(model, window);
  return window;
}

Rect DrawSystemWindow(ScreenModel& model, const HostInfo& host, ButtonState ok) {
  Rect window = PlaceWindow(model.rows(), model.columns(), kSystemWindowRows, kSystemWindowColumns);
  DrawFrame(model, window);
  PutCentred(model, window, 2, kSystemTitle, kWindowAttribute);
  const std::string facts[] = {
      "Operating system: " + host.system,
      "Release         : " + host.release,
      "Machine         : " + host.machine,
      "Screen          : " + std::to_string(model.columns()) + " columns by " +
          std::to_string(model.rows()) + " rows",
  };
  for (int i = 0; i < 4; ++i) {
    // Four columns stay free on each side, the frame's included: 53 - 2 * 4 = 45 characters at
    // most.
    PutClipped(model, window.top + 3 + i, window.left + kMessageLineColumn - 1, facts[i],
               kSystemWindowColumns - 2 * (kMessageLineColumn - 1), kWindowAttribute);
  }
  DrawButton(model, window.top + kSystemOkRow - 1, window.left + kOkButtonColumn - 1, kOkLabel, ok);
  DrawShadow(model, window);
  return window;
}

}  // namespace vorn
