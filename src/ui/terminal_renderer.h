#pragma once

// Turns the screen model into the bytes that make a terminal show it. The
// renderer remembers what the terminal shows, so a repaint sends only the
// cells that changed (and scrolls the terminal when the model scrolled), as
// one string for one write.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/screen_model.h"

namespace vorn {

// DOS colour order (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6) is
// not ANSI order (red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6).
constexpr int kDosToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR sequence for a DOS attribute: foreground 30-37 (90-97 for the
// bright colours 8-15), background 40-47 (100-107).
std::string AttributeSgr(uint8_t attribute);

class TerminalRenderer {
 public:
  struct Options {
    bool utf8 = true;
    // The terminal is known to be exactly the model's size, so a line feed
    // on its last row scrolls it as the model scrolls.
    bool scroll = true;
  };

  TerminalRenderer(int rows, int columns, Options options);

  // Clears the terminal to blanks in `attribute`; the cursor stays.
  void Clear(uint8_t attribute, std::string* out);
  // Appends what makes the terminal show `model`, cells and cursor.
  void Render(const ScreenModel& model, std::string* out);
  // Appends what gives the terminal back its own colours and a visible
  // cursor of its own shape, at the start of the row below what the screen
  // shows (the model's cursor and every row that is not blank), so that what
  // comes after the screen is written under it. On the last row the terminal
  // scrolls one row for it.
  void Restore(const ScreenModel& model, std::string* out);
  // The terminal was written over by others (the shell, while the run was
  // stopped): the next Render draws every cell, the cursor and its look.
  void Forget();

 private:
  static constexpr int32_t kUnknown = -1;

  void MoveTo(int row, int column, std::string* out);
  void SetAttribute(uint8_t attribute, std::string* out);
  void ScrollTo(uint64_t scrolled_rows, std::string* out);

  int rows_;
  int columns_;
  Options options_;
  // What each cell shows: character | attribute << 8, or kUnknown.
  std::vector<int32_t> shown_;
  bool scrolled_known_ = false;
  uint64_t scrolled_rows_ = 0;
  int cursor_row_ = 0;  // 0: unknown
  int cursor_column_ = 0;
  int attribute_ = kUnknown;
  enum class CursorLook { kUnknown, kShown, kHidden } cursor_look_ = CursorLook::kUnknown;
  bool underline_set_ = false;
};

}  // namespace vorn
