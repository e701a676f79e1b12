/*
 * Takes an exclusive flock on the host directory itself, so no lock file is left behind, and holds
 * it through the open descriptor until destruction.
 */
#include "platform/run_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/dos_error.h"
#include "platform/host_error.h"

namespace vorn {

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);
}

int16_t RunLock::Acquire(const std::string& host_dir, bool wait) {
  if (fd_ >= 0) return kDosOk;
  int fd = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? int16_t{kDosPathNotFound} : DosErrorFromErrno(errno);
  int result;
  // A signal can interrupt a waiting flock, which is no failure.
  do {
    result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Read errno before close, which may overwrite it.
    int16_t error = errno == EWOULDBLOCK ? int16_t{kDosFileLocked} : DosErrorFromErrno(errno);
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return kDosOk;
}

}  // namespace vorn
