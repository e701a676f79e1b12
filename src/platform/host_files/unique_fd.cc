/*
 * Closes the held descriptor, if any, before taking the next.
 */
#include "platform/host_files/unique_fd.h"

namespace vorn {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) {
    int saved = errno;
    ::close(fd_);
    errno = saved;
  }
  fd_ = fd;
}

}  // namespace vorn
