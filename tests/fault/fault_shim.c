// A preload library that makes one chosen system call fail, to see what the
// program does with every failure the host can give it.
//
//   VORN_FAULT_CALL=pwrite   the call to fail: write pwrite read pread open
//                            openat close stat fstat fstatat statx getdents64
//                            ftruncate flock opendir readdir fsync (openat also
//                            stands for openat2, made through syscall; fsync
//                            for fdatasync and syncfs)
//   VORN_FAULT_NTH=17        its 17th call (counted from 1) fails
//   VORN_FAULT_ERRNO=EIO     with this errno (a name below or a number)
//   VORN_FAULT_MODE=fail     fail: the call does nothing and returns -1
//                            short: a write or read moves half the bytes,
//                            and the next call of that kind fails
//                            persist: the Nth call and every later one fail
//                            stall: a write moves half its bytes, stalls
//                            200 ms (as a disk does), then moves the rest
//   VORN_FAULT_STALLED=FILE  stall: created when the stall begins
//   VORN_FAULT_STALL_MS=200  stall: how long, in milliseconds
//   VORN_FAULT_DELAY_US=200  every call on the path, in every thread, waits
//                            this long first (a slow medium); with no
//                            VORN_FAULT_CALL nothing fails
//   VORN_FAULT_THREADS=run   whose calls are counted and failed: run (all
//                            but the read-ahead's workers, the threads
//                            named "vorn-ahead"), ahead (only those) or all
//   VORN_FAULT_PATH=FILES    only calls on a path (or a descriptor whose path)
//                            holding these bytes are counted and failed
//   VORN_FAULT_CREATING=1    only opens that may create (O_CREAT, O_TMPFILE)
//                            are counted and failed
//   VORN_FAULT_NO_SYNC=1     fsync, fdatasync and syncfs return at once, as
//                            a disk with a write cache says done (for
//                            sweeps of kills, which no sync changes)
//   VORN_FAULT_COUNT=FILE    at exit, one line per call name to FILE:
//                            "NAME COUNT", then "fired NAME N" once the fault
//                            was injected, and "ahead N": the calls the
//                            read-ahead's workers made on the path
//
// Only the plain names are wrapped: on a 64-bit host they are the 64-bit
// calls already, and the program calls no *64 variant.
// Calls are counted from the library's constructor on, so the dynamic
// loader's own calls never count. A close that is made to fail closes the
// descriptor all the same, as a real one that reports EIO does.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

enum Call {
  kWrite,
  kPwrite,
  kRead,
  kPread,
  kOpen,
  kOpenat,
  kClose,
  kStat,
  kFstat,
  kFstatat,
  kStatx,
  kGetdents64,
  kFtruncate,
  kFlock,
  kOpendir,
  kReaddir,
  kFsync,
  kCallCount
};

static const char* const kCallNames[kCallCount] = {
    "write",   "pwrite", "read",       "pread",     "open",  "openat",  "close",   "stat", "fstat",
    "fstatat", "statx",  "getdents64", "ftruncate", "flock", "opendir", "readdir", "fsync"};

static const struct {
  const char* name;
  int value;
} kErrnos[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC},   {"EFBIG", EFBIG},   {"EMFILE", EMFILE},
               {"ENFILE", ENFILE}, {"ENOMEM", ENOMEM},   {"EACCES", EACCES}, {"EPERM", EPERM},
               {"EROFS", EROFS},   {"ENOENT", ENOENT},   {"EINTR", EINTR},   {"EAGAIN", EAGAIN},
               {"EDQUOT", EDQUOT}, {"ENOTDIR", ENOTDIR}, {"ELOOP", ELOOP},   {"ESTALE", ESTALE}};

static int target = -1;
static long nth = 0;
static int fault_errno = EIO;
static enum { kFail, kShort, kPersist, kStall } mode = kFail;
static long delay_us = 0;
static long ahead_calls = 0;
static int ahead_only = 0;
static int all_threads = 0;
static const char* path_filter;
static int creating_only;
static const char* count_file;
static const char* stalled_file;
static int no_sync;
static long stall_ms = 200;
static long counts[kCallCount];
static long fired_at;
static int short_pending;
static int active;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

// The next definition of the call: the C library's. Stored through a void
// pointer, as ISO C converts no object pointer to a function pointer.
#define REAL(name)                      \
  static __typeof__(name)* real_##name; \
  if (!real_##name) *(void**)&real_##name = dlsym(RTLD_NEXT, #name)

// The library's own system calls, past its syscall wrapper below: that one
// reads six arguments, which a call with fewer does not pass.
static long Raw(long number, long a, long b, long c, long d) {
  REAL(syscall);
  return real_syscall(number, a, b, c, d, 0L, 0L);
}

static int ParseErrno(const char* text) {
  if (text == NULL || *text == '\0') return EIO;
  for (size_t i = 0; i < sizeof kErrnos / sizeof kErrnos[0]; ++i) {
    if (strcmp(text, kErrnos[i].name) == 0) return kErrnos[i].value;
  }
  return atoi(text);
}

__attribute__((constructor)) static void Start(void) {
  const char* call = getenv("VORN_FAULT_CALL");
  for (int i = 0; call != NULL && i < kCallCount; ++i) {
    if (strcmp(call, kCallNames[i]) == 0) target = i;
  }
  const char* n = getenv("VORN_FAULT_NTH");
  nth = n == NULL ? 0 : atol(n);
  fault_errno = ParseErrno(getenv("VORN_FAULT_ERRNO"));
  const char* m = getenv("VORN_FAULT_MODE");
  if (m != NULL && strcmp(m, "short") == 0) mode = kShort;
  if (m != NULL && strcmp(m, "persist") == 0) mode = kPersist;
  if (m != NULL && strcmp(m, "stall") == 0) mode = kStall;
  const char* us = getenv("VORN_FAULT_DELAY_US");
  if (us != NULL && *us != '\0') delay_us = atol(us);
  const char* threads = getenv("VORN_FAULT_THREADS");
  ahead_only = threads != NULL && strcmp(threads, "ahead") == 0;
  all_threads = threads != NULL && strcmp(threads, "all") == 0;
  stalled_file = getenv("VORN_FAULT_STALLED");
  const char* ms = getenv("VORN_FAULT_STALL_MS");
  if (ms != NULL && *ms != '\0') stall_ms = atol(ms);
  const char* creating = getenv("VORN_FAULT_CREATING");
  creating_only = creating != NULL && *creating == '1';
  path_filter = getenv("VORN_FAULT_PATH");
  if (path_filter != NULL && *path_filter == '\0') path_filter = NULL;
  count_file = getenv("VORN_FAULT_COUNT");
  const char* sync = getenv("VORN_FAULT_NO_SYNC");
  no_sync = sync != NULL && *sync == '1';
  active = 1;
}

static void Report(void) {
  if (count_file == NULL || !active) return;
  active = 0;
  char text[2048];
  size_t length = 0;
  for (int i = 0; i < kCallCount; ++i) {
    length +=
        (size_t)snprintf(text + length, sizeof text - length, "%s %ld\n", kCallNames[i], counts[i]);
  }
  if (fired_at > 0) {
    length += (size_t)snprintf(text + length, sizeof text - length, "fired %s %ld\n",
                               kCallNames[target], fired_at);
  }
  length += (size_t)snprintf(text + length, sizeof text - length, "ahead %ld\n", ahead_calls);
  int fd = (int)Raw(SYS_openat, AT_FDCWD, (long)count_file,
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!Raw(SYS_write, fd, (long)text, (long)length, 0);
  Raw(SYS_close, fd, 0, 0, 0);
}

__attribute__((destructor)) static void Stop(void) { Report(); }

void _exit(int status) {
  Report();
  Raw(SYS_exit_group, status, 0, 0, 0);
  __builtin_unreachable();
}

void _Exit(int status) {
  Report();
  Raw(SYS_exit_group, status, 0, 0, 0);
  __builtin_unreachable();
}

// Whether an open with these flags is one the fault is for.
static int CreatingMatches(int flags) {
  return !creating_only || (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

static int PathMatches(const char* path) {
  return path_filter == NULL || (path != NULL && strstr(path, path_filter) != NULL);
}

static int FdMatches(int fd) {
  if (path_filter == NULL) return 1;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n =
      (ssize_t)Raw(SYS_readlinkat, AT_FDCWD, (long)link, (long)path, (long)(sizeof path - 1));
  if (n < 0) return 0;
  path[n] = '\0';
  return strstr(path, path_filter) != NULL;
}

static void Pause(long us) {
  struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

static int InReadAhead(void) {
  char name[17] = {0};
  Raw(SYS_prctl, PR_GET_NAME, (long)name, 0, 0);
  return strcmp(name, "vorn-ahead") == 0;
}

// What the call is to do: 0 go ahead, 1 fail, 2 move half its bytes, 3 move
// half, stall, then move the rest.
static int Decide(int call, int matches) {
  if (!active || !matches) return 0;
  if (delay_us > 0) {
    const int saved = errno;
    Pause(delay_us);
    errno = saved;
  }
  const int ahead = InReadAhead();
  if (ahead) {
    pthread_mutex_lock(&lock);
    ++ahead_calls;
    pthread_mutex_unlock(&lock);
  }
  if (ahead != ahead_only && !all_threads) return 0;
  pthread_mutex_lock(&lock);
  long n = ++counts[call];
  int verdict = 0;
  if (call == target && nth > 0) {
    if (n == nth) {
      verdict = mode == kShort ? 2 : mode == kStall ? 3 : 1;
      fired_at = n;
    } else if (n > nth && (mode == kPersist || (mode == kShort && short_pending))) {
      verdict = 1;
    }
    short_pending = mode == kShort && n == nth;
  }
  pthread_mutex_unlock(&lock);
  if (verdict == 1) errno = fault_errno;
  return verdict;
}

static size_t Half(size_t count) { return count / 2; }

// The stall between the two halves of a write, announced by a file.
static void Stall(void) {
  if (stalled_file != NULL) {
    int fd = (int)Raw(SYS_openat, AT_FDCWD, (long)stalled_file, O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) Raw(SYS_close, fd, 0, 0, 0);
  }
  Pause(stall_ms * 1000);
}

ssize_t write(int fd, const void* data, size_t count) {
  REAL(write);
  int verdict = Decide(kWrite, FdMatches(fd));
  if (verdict == 1) return -1;
  if (verdict == 3) {
    ssize_t first = real_write(fd, data, Half(count));
    if (first < 0) return first;
    Stall();
    ssize_t rest = real_write(fd, (const char*)data + first, count - (size_t)first);
    return rest < 0 ? first : first + rest;
  }
  return real_write(fd, data, verdict == 2 ? Half(count) : count);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  REAL(pwrite);
  int verdict = Decide(kPwrite, FdMatches(fd));
  if (verdict == 1) return -1;
  if (verdict == 3) {
    ssize_t first = real_pwrite(fd, data, Half(count), offset);
    if (first < 0) return first;
    Stall();
    ssize_t rest =
        real_pwrite(fd, (const char*)data + first, count - (size_t)first, offset + first);
    return rest < 0 ? first : first + rest;
  }
  return real_pwrite(fd, data, verdict == 2 ? Half(count) : count, offset);
}

ssize_t read(int fd, void* data, size_t count) {
  REAL(read);
  int verdict = Decide(kRead, FdMatches(fd));
  if (verdict == 1) return -1;
  return real_read(fd, data, verdict == 2 ? Half(count) : count);
}

ssize_t pread(int fd, void* data, size_t count, off_t offset) {
  REAL(pread);
  int verdict = Decide(kPread, FdMatches(fd));
  if (verdict == 1) return -1;
  return real_pread(fd, data, verdict == 2 ? Half(count) : count, offset);
}

static mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  REAL(open);
  va_list args;
  va_start(args, flags);
  mode_t file_mode = ModeOf(flags, args);
  va_end(args);
  if (Decide(kOpen, PathMatches(path) && CreatingMatches(flags))) return -1;
  return real_open(path, flags, file_mode);
}

int __open_2(const char* path, int flags) {
  if (Decide(kOpen, PathMatches(path) && CreatingMatches(flags))) return -1;
  REAL(open);
  return real_open(path, flags);
}

int openat(int dir_fd, const char* path, int flags, ...) {
  REAL(openat);
  va_list args;
  va_start(args, flags);
  mode_t file_mode = ModeOf(flags, args);
  va_end(args);
  if (Decide(kOpenat, PathMatches(path) && CreatingMatches(flags))) return -1;
  return real_openat(dir_fd, path, flags, file_mode);
}

int __openat_2(int dir_fd, const char* path, int flags) {
  if (Decide(kOpenat, PathMatches(path) && CreatingMatches(flags))) return -1;
  REAL(openat);
  return real_openat(dir_fd, path, flags);
}

int close(int fd) {
  REAL(close);
  int verdict = Decide(kClose, FdMatches(fd));
  int result = real_close(fd);
  if (verdict == 1) {
    errno = fault_errno;
    return -1;
  }
  return result;
}

int stat(const char* path, struct stat* st) {
  REAL(stat);
  if (Decide(kStat, PathMatches(path))) return -1;
  return real_stat(path, st);
}

int lstat(const char* path, struct stat* st) {
  REAL(lstat);
  if (Decide(kStat, PathMatches(path))) return -1;
  return real_lstat(path, st);
}

int fstat(int fd, struct stat* st) {
  REAL(fstat);
  if (Decide(kFstat, FdMatches(fd))) return -1;
  return real_fstat(fd, st);
}

int fstatat(int dir_fd, const char* path, struct stat* st, int flags) {
  REAL(fstatat);
  // An entry is mostly named relative to its open directory.
  const int matches = PathMatches(path) || (path[0] != '/' && FdMatches(dir_fd));
  if (Decide(kFstatat, matches)) return -1;
  return real_fstatat(dir_fd, path, st, flags);
}

// Programs built against a glibc before 2.33 call these instead.
int __xstat(int version, const char* path, struct stat* st);
int __fxstat(int version, int fd, struct stat* st);
int __fxstatat(int version, int dir_fd, const char* path, struct stat* st, int flags);

int __xstat(int version, const char* path, struct stat* st) {
  REAL(__xstat);
  if (Decide(kStat, PathMatches(path))) return -1;
  return real___xstat(version, path, st);
}

int __fxstat(int version, int fd, struct stat* st) {
  REAL(__fxstat);
  if (Decide(kFstat, FdMatches(fd))) return -1;
  return real___fxstat(version, fd, st);
}

int __fxstatat(int version, int dir_fd, const char* path, struct stat* st, int flags) {
  REAL(__fxstatat);
  if (Decide(kFstatat, PathMatches(path))) return -1;
  return real___fxstatat(version, dir_fd, path, st, flags);
}

int statx(int dir_fd, const char* path, int flags, unsigned int mask, struct statx* st) {
  REAL(statx);
  if (Decide(kStatx, PathMatches(path))) return -1;
  return real_statx(dir_fd, path, flags, mask, st);
}

ssize_t getdents64(int fd, void* buffer, size_t size) {
  REAL(getdents64);
  if (Decide(kGetdents64, FdMatches(fd))) return -1;
  return real_getdents64(fd, buffer, size);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  if (Decide(kFtruncate, FdMatches(fd))) return -1;
  return real_ftruncate(fd, length);
}

int fsync(int fd) {
  REAL(fsync);
  if (Decide(kFsync, FdMatches(fd))) return -1;
  return no_sync ? 0 : real_fsync(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  if (Decide(kFsync, FdMatches(fd))) return -1;
  return no_sync ? 0 : real_fdatasync(fd);
}

int syncfs(int fd) {
  REAL(syncfs);
  if (Decide(kFsync, FdMatches(fd))) return -1;
  return no_sync ? 0 : real_syncfs(fd);
}

int flock(int fd, int operation) {
  REAL(flock);
  if (Decide(kFlock, FdMatches(fd))) return -1;
  return real_flock(fd, operation);
}

DIR* opendir(const char* path) {
  REAL(opendir);
  if (Decide(kOpendir, PathMatches(path))) return NULL;
  return real_opendir(path);
}

struct dirent* readdir(DIR* dir) {
  REAL(readdir);
  if (Decide(kReaddir, FdMatches(dirfd(dir)))) return NULL;
  return real_readdir(dir);
}

// openat2 has no C library wrapper: the program makes it through syscall.
// Six arguments are passed on whatever the call takes, as the C library's
// own syscall does on the 64-bit hosts this runs on.
long syscall(long number, ...) {
  va_list args;
  va_start(args, number);
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(args, long);
  va_end(args);
#ifdef SYS_openat2
  // The flags are the first field of struct open_how.
  if (number == SYS_openat2 && Decide(kOpenat, PathMatches((const char*)a[1]) &&
                                                   CreatingMatches((int)*(const uint64_t*)a[2]))) {
    return -1;
  }
#endif
  REAL(syscall);
  return real_syscall(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
