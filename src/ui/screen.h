#pragma once

#include <string_view>

#include "datafiles/message_lines.h"

namespace vorn {

enum class HaltChoice { kContinue, kHalt };

// The text screen as the run uses it. Without a screen (no terminal), the
// windows write their lines to standard error and act as answered: the
// message window as Ok, the halt window as Halt.
class Screen {
 public:
  virtual ~Screen() = default;
  // Every cell blank with attribute 7; the cursor is not moved.
  virtual void Prepare() = 0;
  // Row and column from 1: the cursor goes there as the underline cursor.
  // Either of them 0: the cursor is hidden.
  virtual void SetCursor(int row, int column) = 0;
  // Shows the message window with the three (already centred) lines and
  // waits for the operator; the covered cells are put back.
  virtual void MessageWindow(const MessageLines& centred) = 0;
  // Shows the report in the halt window and waits for Continue or Halt.
  virtual HaltChoice HaltWindow(std::string_view report) = 0;
};

inline void PrepareScreen(Screen& screen) { screen.Prepare(); }
inline void SetCursor(Screen& screen, int row, int column) { screen.SetCursor(row, column); }

}  // namespace vorn
