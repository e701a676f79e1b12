#pragma once

// A real terminal for the process tests: a tmux server of its own (its own
// socket), one pane of a fixed size running a shell command, and the pane's
// contents read back with their colours.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn::testing {

// One cell of the pane: its character (UTF-8) and SGR colour numbers, 30-37
// or 90-97 for the foreground, 40-47 or 100-107 for the background, 39 and
// 49 for the terminal's own colours. tmux does not report the foreground of
// a blank, so a blank's foreground is not to be relied on.
struct PaneCell {
  std::string text = " ";
  int fg = 39;
  int bg = 49;
};

class PaneContents {
 public:
  // From `tmux capture-pane -e -p` output.
  PaneContents(const std::string& captured, int rows, int columns);
  // Rows and columns from 1.
  const PaneCell& At(int row, int column) const;
  // The characters of a row from `column`, `count` cells.
  std::string Text(int row, int column, int count) const;
  std::string Row(int row) const { return Text(row, 1, columns_); }
  std::string All() const;

 private:
  int rows_;
  int columns_;
  std::vector<PaneCell> cells_;
};

class TmuxSession {
 public:
  // Starts `command` (run by sh -c) in a pane of `columns` x `rows`.
  TmuxSession(int columns, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  PaneContents Capture();
  // tmux key names: "Enter", "Escape", "Tab", "BTab", "M-s", "C-c", "o".
  void SendKeys(const std::string& key);
  // Every byte the pane's program writes from now on is appended to `path`.
  void PipeOutputTo(const std::string& path);
  // A format of `tmux display-message -p`, such as "#{cursor_flag}".
  std::string Display(const std::string& format);
  // Polls the pane until `ready` holds or 15 seconds have passed.
  bool WaitFor(const std::function<bool(const PaneContents&)>& ready);

  // The program the pane's shell runs (its first child), 0 when none.
  pid_t Program();
  // Sends `key` to the program and waits, at most 15 seconds, until it has
  // read the key and done all it does for it: its main thread has read more
  // from the terminal and waits again for a key without end, and every other
  // thread (the painter) waits with nothing left to write. Then a wrong
  // reaction to the key would show. True also when the program has ended;
  // false when the wait ran out.
  bool SendKeyAndSettle(const std::string& key);

 private:
  std::string Tmux(const std::vector<std::string>& args);

  std::string socket_;
  std::string socket_path_;
  int rows_;
  int columns_;
};

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

}  // namespace vorn::testing
