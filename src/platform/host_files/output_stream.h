#pragma once

// Buffered output to a host file descriptor (standard output or error), so
// that console texts cost one system call per buffer, not per character.
// A write that fails (a closed pipe, a full disk) drops the text and every
// text after it: the run goes on, and `failed()` lets it say so at the end.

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
  // Flush for the way out: gives up after `timeout_ms`, so an output that
  // never drains cannot hold up the end. The descriptor keeps its flags.
  void FlushWithin(int timeout_ms);
  // The text and what is pending, bounded in the same way.
  void WriteWithin(std::string_view text, int timeout_ms);
  // True when the descriptor is a terminal.
  bool IsTerminal() const;
  // A write failed; the host's reason for it.
  bool failed() const { return failed_errno_ != 0; }
  int failed_errno() const { return failed_errno_; }

 private:
  int fd_;
  int max_delay_ms_;
  std::string pending_;
  int64_t oldest_pending_ms_ = 0;
  int failed_errno_ = 0;
};

}  // namespace vorn
