#pragma once

// The POSIX calls of the host room, answered by Windows. This header is
// put before every source of platform/ when the target is Windows (the
// build's forced include), so the host room's code runs there as it is:
// host paths keep their POSIX shape, "/D:/GAMES" for D:\GAMES and
// "/UNC/server/share/GAMES" for \\server\share\GAMES, and are turned into
// Windows paths only here. What POSIX has and Windows lacks is answered
// the way the host room's callers need it: a directory opened as a
// descriptor remembers its path, flock is LockFileEx, fsync is
// FlushFileBuffers, a file's identity is its volume serial number and file
// index.

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#endif

// Flags Windows has no use for: no descriptor is inherited by a program we
// start (we start none), a file is never a terminal we would adopt.
#define O_CLOEXEC 0
#define O_NOCTTY 0
#define O_NOATIME 0
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
// Asked for by their own bits, answered by vorn_open.
#define O_DIRECTORY 0x200000
#define O_PATH 0x400000
#define O_TMPFILE 0x800000

#define AT_FDCWD (-100)
#define AT_SYMLINK_NOFOLLOW 0x100
#define AT_EMPTY_PATH 0x1000

#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#endif
#ifndef EWOULDBLOCK
#define EWOULDBLOCK EAGAIN
#endif

// The signals a POSIX run is ended or stopped by, under their POSIX numbers
// (SIGINT and SIGTERM are Windows' own too): Ctrl+C, Ctrl+Break and the
// console's close come as these (exit_signals.cc).
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif
#define SIGPIPE 13
#define SIGCONT 18
#define SIGTSTP 20
#define SIGTTIN 21
#define SIGTTOU 22
#define SIGXFSZ 25
typedef _sigset_t sigset_t;
struct sigaction {
  void (*sa_handler)(int);
  sigset_t sa_mask;
  int sa_flags;
};

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

#ifndef W_OK
#define W_OK 2
#endif

// A file's status as POSIX gives it: a 64-bit identity and the time with
// its nanoseconds, which the CRT's own struct lacks.
struct vorn_stat {
  dev_t st_dev;
  uint64_t st_ino;
  unsigned st_mode;
  unsigned st_nlink;
  uint64_t st_rdev;
  int64_t st_size;
  struct timespec st_atim;
  struct timespec st_mtim;
  struct timespec st_ctim;
  // FILE_ATTRIBUTE_HIDDEN and _SYSTEM, which the directory reader shows.
  uint32_t win_attributes;
};

int vorn_open(const char* path, int flags, ...);
// A function of the struct's name, as POSIX has it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
int vorn_stat(const char* path, struct vorn_stat* st);
#pragma GCC diagnostic pop
int openat(int dir_fd, const char* path, int flags, ...);
int vorn_fstat(int fd, struct vorn_stat* st);
int fstatat(int dir_fd, const char* path, struct vorn_stat* st, int flags);
ssize_t pread(int fd, void* buffer, size_t size, off_t offset);
ssize_t pwrite(int fd, const void* data, size_t size, off_t offset);
int fsync(int fd);
int fdatasync(int fd);
int syncfs(int fd);
int flock(int fd, int operation);
char* realpath(const char* path, char* resolved);
char* vorn_getcwd(char* buffer, size_t size);
int vorn_unlink(const char* path);
int vorn_access(const char* path, int mode);
FILE* vorn_fopen(const char* path, const char* mode);
struct tm* localtime_r(const time_t* time, struct tm* result);
char* vorn_strerror_r(int error, char* buffer, size_t size);
int vorn_dup(int fd);
// close, which also forgets what the descriptor was opened on and lets its
// directory lock go, as POSIX's lock goes with the descriptor.
int vorn_close(int fd);
#define _SC_NPROCESSORS_ONLN 84
long sysconf(int name);
int pause();

#undef stat
#undef fstat
#define open vorn_open
#define stat vorn_stat
#define fstat vorn_fstat
#define getcwd vorn_getcwd
#define unlink vorn_unlink
#define access vorn_access
#define fopen vorn_fopen
#define strerror_r vorn_strerror_r
#define dup vorn_dup
#define close vorn_close

#ifdef __cplusplus
// The CRT counts in unsigned int; POSIX in size_t.
inline int read(int fd, void* buffer, size_t size) {
  return ::_read(fd, buffer, size > 0x7fffffff ? 0x7fffffffU : static_cast<unsigned>(size));
}
inline int write(int fd, const void* data, size_t size) {
  return ::_write(fd, data, size > 0x7fffffff ? 0x7fffffffU : static_cast<unsigned>(size));
}

namespace std {
using ::vorn_fopen;
}

namespace vorn {

// The Windows path of a host path ("/D:/GAMES" is D:\GAMES), in UTF-16.
std::wstring WindowsPath(std::string_view host_path);
// The host path of a Windows path.
std::string HostPathOf(std::wstring_view windows_path);
// errno for a Windows error code.
int ErrnoFromWindows(unsigned long error);
// The Windows attributes of `name` in the directory open as `dir_fd`: those
// the last entry read on this thread brought when it is that name, as it is
// while a listing is read, else a stat's.
uint32_t WindowsAttributesOf(int dir_fd, const char* name);
// The host path of the directory open as `fd`.
bool DirectoryPathOfFd(int fd, std::string* host_path);
// Lets the lock the directory descriptor `fd` holds go (posix_locks.cc).
void ReleaseDirectoryLock(int fd);

}  // namespace vorn
#endif
