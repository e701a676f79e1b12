/*
 * Locks a directory through an open descriptor and holds the lock for as long as it keeps that
 * descriptor.
 */
#include "platform/host_files/run_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/dos/dos_error.h"
#include "platform/host_files/file_lock.h"
#include "platform/host_files/host_error.h"

namespace vorn {

int16_t RunLock::Acquire(const std::string& host_dir, bool wait) {
  if (fd_) return kDosOk;
  UniqueFd fd(::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? int16_t{kDosPathNotFound} : DosErrorFromErrno(errno);
  if (int error = LockWholeFile(fd.get(), wait); error != 0) {
    return error == EWOULDBLOCK ? int16_t{kDosFileLocked} : DosErrorFromErrno(error);
  }
  // Kept only once the lock is taken; on the earlier returns the local descriptor closes itself
  // and held() stays false.
  fd_ = std::move(fd);
  return kDosOk;
}

}  // namespace vorn
