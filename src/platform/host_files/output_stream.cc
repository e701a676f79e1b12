#include "platform/host_files/output_stream.h"

#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace vorn {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
// What a pipe or a terminal that polls writable takes without blocking.
constexpr size_t kBoundedChunk = 512;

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
  if (failed()) return;
  if (pending_.empty()) oldest_pending_ms_ = max_delay_ms_ > 0 ? NowMs() : 0;
  pending_.append(text);
  if (max_delay_ms_ == 0 || pending_.size() >= kBufferSize ||
      NowMs() - oldest_pending_ms_ >= max_delay_ms_) {
    Flush();
  }
}

void OutputStream::Flush() {
  size_t done = 0;
  while (done < pending_.size() && !failed()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_errno_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

void OutputStream::FlushWithin(int timeout_ms) {
  const int64_t deadline = NowMs() + timeout_ms;
  size_t done = 0;
  while (done < pending_.size() && !failed()) {
    int64_t left = deadline - NowMs();
    pollfd wait{fd_, POLLOUT, 0};
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) break;
    // Small pieces: a blocking descriptor that polls writable takes them
    // whole, so no single write can wait for the reader.
    size_t piece = std::min(kBoundedChunk, pending_.size() - done);
    ssize_t n = ::write(fd_, pending_.data() + done, piece);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      failed_errno_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

void OutputStream::WriteWithin(std::string_view text, int timeout_ms) {
  if (!failed()) pending_.append(text);
  FlushWithin(timeout_ms);
}

bool OutputStream::IsTerminal() const { return ::isatty(fd_) == 1; }

}  // namespace vorn
