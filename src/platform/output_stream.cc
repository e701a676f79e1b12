/*
 * Gathers text in one string and hands it to the descriptor at 64 KiB, at the delay's end or on
 * destruction. The delay is looked at only inside Write, so text can stay pending while no one
 * writes, until Flush is called.
 */
#include "platform/output_stream.h"

#include <errno.h>
#include <time.h>
#include <unistd.h>

namespace vorn {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

OutputStream::OutputStream(int fd, int max_delay_ms) : fd_(fd), max_delay_ms_(max_delay_ms) {
  pending_.reserve(kBufferSize);
}

OutputStream::~OutputStream() { Flush(); }

void OutputStream::Write(std::string_view text) {
  // The clock starts with the write that finds the buffer empty; later ones leave it, so the delay
  // counts from the oldest text.
  if (pending_.empty()) oldest_pending_ms_ = max_delay_ms_ > 0 ? NowMs() : 0;
  pending_.append(text);
  if (max_delay_ms_ == 0 || pending_.size() >= kBufferSize ||
      NowMs() - oldest_pending_ms_ >= max_delay_ms_) {
    Flush();
  }
}

void OutputStream::Flush() {
  size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Console output is not examined: a closed or full output loses the text.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

bool OutputStream::IsTerminal() const { return ::isatty(fd_) == 1; }

}  // namespace vorn
