#pragma once

// The screen on a real terminal: every cell is kept in the screen model and
// the terminal is made to show it, at most about once a frame and at once
// before a window waits. The terminal's mode, colours and cursor are given
// back on every way out: the end of the run, EndRun, Ctrl+C and kill.

#include <memory>
#include <string_view>

#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

class Terminal;
class TerminalTicker;

class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(std::unique_ptr<Terminal> terminal);
  ~TerminalScreen() override;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void Prepare() override;
  void SetCursor(int row, int column) override;
  void MessageWindow(const MessageLines& centred) override;
  HaltChoice HaltWindow(std::string_view report) override;

  // Console texts written onto the screen, for when standard output is the
  // terminal itself; otherwise they belong on standard output, byte for byte.
  Console& console();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::unique_ptr<TerminalTicker> ticker_;
};

// The terminal on standard output when that is one, otherwise the
// controlling terminal when it opens, otherwise nullptr: there is no screen.
std::unique_ptr<TerminalScreen> OpenTerminalScreen(bool stdout_is_terminal);

}  // namespace vorn
