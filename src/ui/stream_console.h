#pragma once

#include <chrono>
#include <mutex>

#include "platform/host_files/output_stream.h"
#include "ui/console.h"

namespace vorn {

// Console texts to standard output, byte for byte. Buffered; a reader at the
// end of a pipe still sees progress within a tenth of a second. The thread
// that ends the run on a signal writes what is buffered, within a bound.
class StreamConsole : public Console {
 public:
  StreamConsole() : out_(1, 100) {}
  void Write(std::string_view text) override {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    out_.Write(text);
  }
  void Flush() override {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    out_.Flush();
  }
  // From the signal thread: gives up when the main thread is stuck in a
  // write or standard output does not drain within `timeout_ms`.
  void FlushWithin(int timeout_ms) {
    std::unique_lock<std::timed_mutex> lock(mutex_, std::chrono::milliseconds(timeout_ms));
    if (lock.owns_lock()) out_.FlushWithin(timeout_ms);
  }
  // Standard output failed (closed, full): the texts from then on are lost.
  bool failed() {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    return out_.failed();
  }
  int failed_errno() {
    std::lock_guard<std::timed_mutex> lock(mutex_);
    return out_.failed_errno();
  }

 private:
  std::timed_mutex mutex_;
  OutputStream out_;
};

}  // namespace vorn
