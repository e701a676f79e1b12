// Buffered output on Windows: the descriptor is put in binary mode first,
// so console texts reach a file or a pipe byte for byte, LF not made CR LF.
// A bounded flush writes in small pieces and stops at its deadline between
// them (Windows cannot tell a pipe's room beforehand).

#include "platform/host_files/output_stream.h"

#include <errno.h>
#include <io.h>

#include <algorithm>
#include <chrono>

namespace vorn {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr size_t kBoundedChunk = 512;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

OutputStream::OutputStream(int fd, int max_delay_ms) : fd_(fd), max_delay_ms_(max_delay_ms) {
  _setmode(fd_, _O_BINARY);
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
    const unsigned piece = static_cast<unsigned>(std::min<size_t>(pending_.size() - done, 1 << 20));
    int n = ::_write(fd_, pending_.data() + done, piece);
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
  while (done < pending_.size() && !failed() && NowMs() < deadline) {
    const size_t piece = std::min(kBoundedChunk, pending_.size() - done);
    int n = ::_write(fd_, pending_.data() + done, static_cast<unsigned>(piece));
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

bool OutputStream::IsTerminal() const { return ::_isatty(fd_) != 0; }

}  // namespace vorn
