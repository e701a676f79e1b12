#pragma once

// The host terminal that shows the screen: its size, its character set, its
// modes, and the bytes going to and coming from it. The terminal is opened
// anew, non-blocking, so every write is bounded in time while the shell's own
// descriptors keep their flags: a terminal stopped with XOFF, or one that
// never drains, cannot hold up the end of a run.
//
// The terminal is the run's only while its process group is the terminal's
// foreground group. Moved to the background (Ctrl+Z, then bg), the run
// neither writes to it nor changes its modes nor reads from it: the mode it
// asks for is kept and taken once the terminal is the run's again.

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

namespace vorn {

// The size taken when the terminal cannot tell its own.
constexpr int kDefaultTerminalRows = 25;
constexpr int kDefaultTerminalColumns = 80;

// Whether a terminal of type `term` (the TERM variable, nullptr when unset)
// can show a screen: a dumb one or one of no type takes only plain text.
bool TermShowsScreen(const char* term);

// Whether a locale's environment (LC_ALL, else LC_CTYPE, else LANG; the
// first that is set and not empty) names the UTF-8 character set.
bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

class Terminal {
 public:
  // The terminal on standard output when that is one, its type can show a
  // screen and the run is in its foreground; otherwise none.
  static std::unique_ptr<Terminal> Open();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The size from the terminal, or the default size when it cannot be learned.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool size_known() const { return size_known_; }
  // Whether the locale asks for UTF-8.
  bool utf8() const { return utf8_; }
  // Whether standard error shows on this same terminal.
  bool ShowsStandardError() const;
  // A write failed for good: the terminal is gone and takes nothing more.
  bool broken() const { return broken_; }
  // Whether the run is in the terminal's foreground: the terminal is ours.
  bool InForeground() const;

  // Writes the bytes, as one write unless the terminal takes less, for at
  // most `timeout_ms`. Returns how many were written: none while the run is
  // in the background.
  size_t Write(std::string_view bytes, int timeout_ms);

  // No echo while the run shows its screen: typed keys would tear it.
  void EnterQuietMode();
  // Keys one by one as they are typed, Ctrl+C among them, while a window
  // waits; keys typed before the window are dropped. The suspend key
  // (Ctrl+Z) still stops the run as the shell's job.
  void EnterRawMode();
  // Back to the quiet mode of the run.
  void LeaveRawMode();
  // The mode the terminal had when it was opened, for good.
  void RestoreMode();
  // While the run is stopped: the terminal's own mode, and the run's again
  // once it continues.
  void LendMode();
  void TakeModeAgain();

  // Appends what arrives within `timeout_ms` (-1: as long as it takes).
  // Returns the number of bytes appended, 0 on a timeout, -1 when the input
  // has ended. While the run is in the background nothing is read.
  int Read(std::string* bytes, int timeout_ms);

 private:
  Terminal(int fd, const termios& original);
  // Sets `mode` as the run's mode; it takes effect while the run is in the
  // foreground.
  void SetMode(const termios& mode);
  void ApplyMode(const termios& mode);

  int fd_;
  termios original_;
  termios quiet_;
  termios raw_;
  const termios* wanted_ = &original_;
  int rows_;
  int columns_;
  bool size_known_;
  bool utf8_;
  bool broken_ = false;
};

}  // namespace vorn
