#include "platform/host_files/file_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>

namespace vorn {

int LockWholeFile(int fd, bool wait) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;  // from 0, length 0: the whole file, however long
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    // Open only for reading (a directory): a shared lock.
    if (result != 0 && errno == EBADF && range.l_type == F_WRLCK) {
      range.l_type = F_RDLCK;
      errno = EINTR;
    }
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  const int error = errno;
  if (error == ENOLCK || error == EINVAL) return 0;
  // The flock goes with the descriptor, which the caller closes.
  return error == EACCES || error == EAGAIN ? EWOULDBLOCK : error;
}

}  // namespace vorn
