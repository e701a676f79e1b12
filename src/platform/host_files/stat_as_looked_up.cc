#include "platform/host_files/stat_as_looked_up.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/sysmacros.h>

namespace vorn {

bool StatAsLookedUp(int dir_fd, const char* name, struct stat* st) {
  const bool itself = *name == '\0';
#if defined(__linux__) && defined(STATX_INO)
  struct statx sx;
  constexpr unsigned kWanted = STATX_TYPE | STATX_INO | STATX_SIZE;
  const int got =
      ::statx(dir_fd, name, AT_STATX_DONT_SYNC | (itself ? AT_EMPTY_PATH : 0), kWanted, &sx);
  if (got == 0 && (sx.stx_mask & kWanted) == kWanted) {
    *st = {};
    st->st_mode = sx.stx_mode;
    st->st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st->st_ino = sx.stx_ino;
    st->st_size = static_cast<off_t>(sx.stx_size);
    return true;
  }
  // A failure of the name itself stands; a kernel without statx, or a
  // medium that does not tell these, is asked as before.
  if (got != 0 && errno != ENOSYS && errno != EINVAL) return false;
#endif
  return (itself ? ::fstat(dir_fd, st) : ::fstatat(dir_fd, name, st, 0)) == 0;
}

}  // namespace vorn
