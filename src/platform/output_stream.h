#pragma once

// Buffered output to a host file descriptor (standard output or error), so
// that console texts cost one system call per buffer, not per character.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class OutputStream {
 public:
  // `max_delay_ms`: pending bytes older than this are written with the next
  // Write, so a reader at the end of a pipe sees progress; 0 writes at once.
  OutputStream(int fd, int max_delay_ms);
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void Write(std::string_view text);
  void Flush();
  // True when the descriptor is a terminal.
  bool IsTerminal() const;

 private:
  int fd_;
  int max_delay_ms_;
  std::string pending_;
  int64_t oldest_pending_ms_ = 0;
};

}  // namespace vorn
