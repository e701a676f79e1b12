/*
 * Does single writes to a POSIX descriptor, either waiting without limit or up to a steady-clock
 * deadline. Fewer bytes than asked may go out, so a caller loops over the rest.
 */
#include "platform/host_files/output_descriptor.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace vorn {

void PrepareOutputDescriptor(int) {}

std::ptrdiff_t WriteToDescriptor(int fd, const char* data, size_t size, int* error) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so EIO stands in for the reason.
    if (n <= 0) *error = n < 0 ? errno : EIO;
    return n > 0 ? n : -1;
  }
}

std::ptrdiff_t WriteToDescriptorBefore(int fd, const char* data, size_t size, int64_t deadline_ms,
                                       int* error) {
  for (;;) {
    // Worked out again on each turn, so retries do not extend the deadline.
    const int64_t left = deadline_ms - SteadyNowMs();
    pollfd wait{fd, POLLOUT, 0};
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) return 0;
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) *error = n < 0 ? errno : EIO;
    return n > 0 ? n : -1;
  }
}

bool DescriptorIsTerminal(int fd) { return ::isatty(fd) == 1; }

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vorn
