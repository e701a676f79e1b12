// The whole-file lock on Windows: LockFileEx over the whole file, which
// DOSBox's file sharing meets (its record locks are LockFile calls), and for
// a directory the named object of its identity (posix_locks.cc).

#include "platform/host_files/file_lock.h"

#include <errno.h>

namespace vorn {

int LockWholeFile(int fd, bool wait) {
  return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0 ? 0 : errno;
}

}  // namespace vorn
