#pragma once

// A stat that takes what the lookup of a name brought. On a medium that is
// asked again for a file's attributes at every stat (a FUSE mount without
// caching, a network share) the lookup's reply already holds them, and
// statx with AT_STATX_DONT_SYNC uses that reply instead of a second
// request; a local file system answers it as any stat. Only the type, the
// identity (device, inode) and the size are filled in: use it where no
// change on the medium alters them while the name leads there, or where a
// size out of date costs no more than a second look.

#include <sys/stat.h>

namespace vorn {

// `name` in `dir_fd`, or `dir_fd` itself for "" (following a link, as
// fstatat with no flags): false with errno set when it cannot be had.
bool StatAsLookedUp(int dir_fd, const char* name, struct stat* st);

}  // namespace vorn
