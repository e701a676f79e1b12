#include "platform/host_files/output_stream.h"

#include <algorithm>

#include "platform/host_files/output_descriptor.h"

namespace vorn {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
// What a pipe or a terminal that polls writable takes without blocking.
constexpr size_t kBoundedChunk = 512;

}  // namespace

OutputStream::OutputStream(int fd, int max_delay_ms) : fd_(fd), max_delay_ms_(max_delay_ms) {
  PrepareOutputDescriptor(fd_);
  pending_.reserve(kBufferSize);
}

OutputStream::~OutputStream() { Flush(); }

void OutputStream::Write(std::string_view text) {
  if (failed()) return;
  if (pending_.empty()) oldest_pending_ms_ = max_delay_ms_ > 0 ? SteadyNowMs() : 0;
  pending_.append(text);
  if (max_delay_ms_ == 0 || pending_.size() >= kBufferSize ||
      SteadyNowMs() - oldest_pending_ms_ >= max_delay_ms_) {
    Flush();
  }
}

void OutputStream::Flush() {
  size_t done = 0;
  while (done < pending_.size() && !failed()) {
    const std::ptrdiff_t n =
        WriteToDescriptor(fd_, pending_.data() + done, pending_.size() - done, &failed_errno_);
    if (n < 0) break;
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

void OutputStream::FlushWithin(int timeout_ms) {
  const int64_t deadline = SteadyNowMs() + timeout_ms;
  size_t done = 0;
  while (done < pending_.size() && !failed()) {
    // Small pieces: a blocking descriptor that polls writable takes them
    // whole, so no single write can wait for the reader.
    const size_t piece = std::min(kBoundedChunk, pending_.size() - done);
    const std::ptrdiff_t n =
        WriteToDescriptorBefore(fd_, pending_.data() + done, piece, deadline, &failed_errno_);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

void OutputStream::WriteWithin(std::string_view text, int timeout_ms) {
  if (!failed()) pending_.append(text);
  FlushWithin(timeout_ms);
}

bool OutputStream::IsTerminal() const { return DescriptorIsTerminal(fd_); }

}  // namespace vorn
