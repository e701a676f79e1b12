#pragma once

// The screen on a real terminal: every cell is kept in the screen model and
// a painter makes the terminal show it. The painter is the one thread that
// writes to the terminal: the run only edits the model (under one mutex) and
// goes on, so neither a slow disc nor a stopped terminal holds up the other.
// The painter takes a copy of the model about once a frame, and at once when
// a window changes; it writes in pieces bounded in time, so between two of
// them it can see a signal. The terminal's mode, colours and cursor are given
// back on every way out: the end of the run, EndRun, Ctrl+C and kill; a
// window still open then is removed first, as its own close would. They are
// lent while the run is stopped (Ctrl+Z) and taken again when it goes on,
// the whole screen drawn anew. A run moved to the background draws nothing
// until it is in the foreground again, and a window opened there acts as
// one without a screen.

#include <functional>
#include <memory>
#include <string_view>

#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

class Terminal;

// How often the painter looks for changes of the model.
constexpr int kFrameMs = 30;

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

  // Console texts written onto the screen.
  Console& console();

  // The painter's side, all from its one thread. `wake` makes it paint soon.
  void SetWake(std::function<void()> wake);
  // Sends what changed, or more of what is still unsent. Returns how long
  // the painter may wait before it calls again (-1: until woken).
  int Paint();
  // On a signal: the terminal back within `timeout_ms`.
  void GiveBackNow(int timeout_ms);
  // Before the run stops: the terminal's own colours, cursor and mode, each
  // write within `timeout_ms`.
  void LendTerminal(int timeout_ms);
  // The run goes on: its mode again, and the next Paint draws every cell.
  void TakeTerminalAgain();

  // From the run: waits until the painter has given the terminal back, then
  // writes what standard error held.
  void GiveBack();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The terminal on standard output when it can show the screen and the run is
// in its foreground, otherwise nullptr: there is no screen.
std::unique_ptr<TerminalScreen> OpenTerminalScreen();

}  // namespace vorn
