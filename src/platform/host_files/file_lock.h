#pragma once

// The whole-file lock a run holds on what it writes, of both kinds other
// programs take: flock(2), and an open-file-description fcntl lock
// (F_OFD_SETLK), which conflicts with the fcntl and lockf locks a DOS
// emulator's file sharing takes. Each goes with the descriptor: closing it
// (or the process's end) lets both go.

namespace vorn {

// Locks the open file `fd` against every other holder. The fcntl lock of a
// descriptor open only for reading (a directory) is a shared one, which
// still keeps a writer's lock out. With `wait`, waits for another holder
// to let go. 0, or the errno: EWOULDBLOCK when another holds either
// kind. A file system that keeps no fcntl locks (ENOLCK, EINVAL) is locked
// by flock alone.
int LockWholeFile(int fd, bool wait);

}  // namespace vorn
