#pragma once

// The host terminal that shows the screen: its size, its character set, its
// modes, and the bytes going to and coming from it.

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace vorn {

class Terminal : public KeyBytes {
 public:
  // The terminal on standard output when that is one; otherwise the
  // controlling terminal (/dev/tty) when it opens; otherwise none.
  static std::unique_ptr<Terminal> Open(bool stdout_is_terminal);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The size from the terminal, or 25 x 80 when it cannot be learned.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool size_known() const { return size_known_; }
  // Whether the locale asks for UTF-8.
  bool utf8() const { return utf8_; }
  // Whether standard error shows on this same terminal.
  bool ShowsStandardError() const;

  // Writes all the bytes, as one write unless the terminal takes less.
  void Write(std::string_view bytes);

  // No echo while the run shows its screen: typed keys would tear it.
  void EnterQuietMode();
  // Keys one by one as they are typed, Ctrl+C among them, while a window
  // waits; keys typed before the window are dropped.
  void EnterRawMode();
  // Back to the quiet mode of the run.
  void LeaveRawMode();
  // The mode the terminal had when it was opened.
  void RestoreMode();

  int Read(std::string* bytes, int timeout_ms) override;

 private:
  Terminal(int out_fd, int in_fd, bool owns_out, bool owns_in, const termios& original);
  void SetMode(const termios& mode);

  int out_fd_;
  int in_fd_;
  bool owns_out_;
  bool owns_in_;
  termios original_;
  termios quiet_;
  termios raw_;
  int rows_;
  int columns_;
  bool size_known_;
  bool utf8_;
  bool broken_ = false;  // a write failed for good: the terminal is gone
};

}  // namespace vorn
