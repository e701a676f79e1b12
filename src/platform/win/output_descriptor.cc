// Output descriptors on Windows: binary mode, so console texts reach a file
// or a pipe byte for byte, LF not made CR LF. Windows cannot tell a pipe's
// room beforehand: a bounded write only stops at its deadline between
// pieces.

#include "platform/host_files/output_descriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>

namespace vorn {

void PrepareOutputDescriptor(int fd) { _setmode(fd, _O_BINARY); }

std::ptrdiff_t WriteToDescriptor(int fd, const char* data, size_t size, int* error) {
  const unsigned piece = static_cast<unsigned>(std::min<size_t>(size, 1 << 20));
  const int n = ::_write(fd, data, piece);
  if (n <= 0) *error = n < 0 ? errno : EIO;
  return n > 0 ? n : -1;
}

std::ptrdiff_t WriteToDescriptorBefore(int fd, const char* data, size_t size, int64_t deadline_ms,
                                       int* error) {
  if (SteadyNowMs() >= deadline_ms) return 0;
  return WriteToDescriptor(fd, data, size, error);
}

bool DescriptorIsTerminal(int fd) { return ::_isatty(fd) != 0; }

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vorn
