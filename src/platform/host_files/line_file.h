#pragma once

// A text file that a run appends lines to, for a person or a script to read
// while it runs and after. Each line goes out whole: one write(2) at the
// file's end (O_APPEND, so runs appending at once keep their lines apart),
// a write that fails half-way is cut back, and none starts once the writes
// are stopped for a signal (platform/host_files/host_file.h), so a run ended by a
// signal leaves whole lines only. A run killed outright (SIGKILL) in the
// middle of a line's write can leave the start of that line; the next open
// cuts it back to the last whole line. "-" stands for standard output.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host_files/unique_fd.h"

namespace vorn {

class LineFile {
 public:
  // Opens `path` for appending, creating it. 0, or the DOS error number with
  // the host's errno in `*host_error`.
  static int16_t Open(const std::string& path, std::unique_ptr<LineFile>* file, int* host_error);

  // Whether the open cut a partial last line off.
  bool cut_partial_line() const { return cut_partial_line_; }
  bool is_standard_output() const { return fd_.get() < 0; }

  // Writes the line and a "\n". False when it failed, now or before: after a
  // failure nothing more is written.
  bool Append(std::string_view line);
  // The same for the thread that ends the run on a signal, once the writes
  // are stopped: bounded by `timeout_ms`, so an output that never drains
  // cannot hold the end up.
  void AppendOnTheWayOut(std::string_view line, int timeout_ms);

  bool failed() const { return error_ != 0; }
  int host_error() const { return error_; }

 private:
  explicit LineFile(UniqueFd fd) : fd_(std::move(fd)) {}
  int fd() const { return fd_ ? fd_.get() : 1; }
  // Cuts the bytes after the file's last "\n" off; false when it cannot.
  bool CutPartialLine();
  // Takes back the `done` bytes of a write that failed part of the way.
  void TakeBack(size_t done);

  UniqueFd fd_;  // none for standard output
  bool cut_partial_line_ = false;
  int error_ = 0;
  std::string text_;  // the line being written, reused
};

}  // namespace vorn
