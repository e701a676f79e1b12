/* vorn_latency_fs: a read-only pass-through of a directory that answers
 * every lookup, attribute request, directory read, open and read only after a
 * fixed delay: a slow medium (a network share, a NAS) that gives the same
 * figure every time, for the benchmark.
 *
 *   vorn_latency_fs [--latency-us=N] SOURCE MOUNTPOINT [-f] [-o OPTIONS]
 *
 * N defaults to 200 microseconds. The kernel is told to keep nothing: entries,
 * attributes and misses time out at once, directory listings and file pages
 * are not cached across opens, so every stat and every read of a run is a
 * round trip. Requests are served from several threads, so requests made in
 * parallel wait in parallel, as they would on a network. Inode numbers are
 * the source's own (use_ino). Unmount with fusermount3 -u MOUNTPOINT; the
 * requests served, by kind, go to standard error then.
 */

#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static struct {
  char* source;
  unsigned latency_us;
  int source_fd;
} options = {NULL, 200, -1};

/* Requests served, by kind: what a run costs on a slow medium. */
enum Kind { kGetAttr, kReadLink, kOpenDir, kReadDir, kOpen, kRead, kKinds };
static const char* const kKindNames[kKinds] = {"getattr/lookup", "readlink", "opendir",
                                               "readdir",        "open",     "read"};
static atomic_ulong served[kKinds];

/* The delay: one sleep, with the timer slack cut to the least so that the
 * wait is the asked one and not the kernel's default 50 us more. */
static void Wait(enum Kind kind) {
  atomic_fetch_add_explicit(&served[kind], 1, memory_order_relaxed);
  if (options.latency_us == 0) return;
  struct timespec delay = {options.latency_us / 1000000,
                           (long)(options.latency_us % 1000000) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &delay, &delay) == EINTR) {
  }
}

/* The source-relative form of a mounted path: "." for the root. */
static const char* Relative(const char* path) { return path[1] == '\0' ? "." : path + 1; }

static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  cfg->use_ino = 1;
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->kernel_cache = 0;
  return NULL;
}

/* A lookup reaches the file system as a getattr of the path. */
static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  Wait(kGetAttr);
  int result = fi != NULL ? fstat((int)fi->fh, st)
                          : fstatat(options.source_fd, Relative(path), st, AT_SYMLINK_NOFOLLOW);
  return result == 0 ? 0 : -errno;
}

static int ReadLink(const char* path, char* buffer, size_t size) {
  Wait(kReadLink);
  ssize_t n = readlinkat(options.source_fd, Relative(path), buffer, size - 1);
  if (n < 0) return -errno;
  buffer[n] = '\0';
  return 0;
}

static int OpenDir(const char* path, struct fuse_file_info* fi) {
  Wait(kOpenDir);
  int fd = openat(options.source_fd, Relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  DIR* dir = fdopendir(fd);
  if (dir == NULL) {
    int error = errno;
    close(fd);
    return -error;
  }
  fi->fh = (uint64_t)(uintptr_t)dir;
  fi->cache_readdir = 0;
  fi->keep_cache = 0;
  return 0;
}

/* One directory read request: as many entries as fit, from `offset` on. */
static int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)path;
  (void)flags;
  Wait(kReadDir);
  DIR* dir = (DIR*)(uintptr_t)fi->fh;
  seekdir(dir, offset);
  for (;;) {
    long before = telldir(dir);
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (entry == NULL) return -errno;
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = entry->d_ino;
    st.st_mode = (mode_t)(DTTOIF(entry->d_type));
    if (fill(buffer, entry->d_name, &st, telldir(dir), 0) != 0) {
      seekdir(dir, before); /* did not fit: the next request starts with it */
      return 0;
    }
  }
}

static int ReleaseDir(const char* path, struct fuse_file_info* fi) {
  (void)path;
  closedir((DIR*)(uintptr_t)fi->fh);
  return 0;
}

static int Open(const char* path, struct fuse_file_info* fi) {
  Wait(kOpen);
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  int fd = openat(options.source_fd, Relative(path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  fi->fh = (uint64_t)fd;
  fi->keep_cache = 0;
  return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* fi) {
  (void)path;
  Wait(kRead);
  ssize_t n = pread((int)fi->fh, buffer, size, offset);
  return n < 0 ? -errno : (int)n;
}

static int Release(const char* path, struct fuse_file_info* fi) {
  (void)path;
  close((int)fi->fh);
  return 0;
}

static void Destroy(void* data) {
  (void)data;
  for (int kind = 0; kind < kKinds; ++kind) {
    fprintf(stderr, "%s %lu\n", kKindNames[kind], atomic_load(&served[kind]));
  }
}

static int StatFs(const char* path, struct statvfs* st) {
  (void)path;
  return fstatvfs(options.source_fd, st) == 0 ? 0 : -errno;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttr,
    .readlink = ReadLink,
    .open = Open,
    .read = Read,
    .statfs = StatFs,
    .release = Release,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .releasedir = ReleaseDir,
    .init = Init,
    .destroy = Destroy,
};

enum { kKeyHelp };

static const struct fuse_opt kOptions[] = {
    {"--latency-us=%u", offsetof(__typeof__(options), latency_us), 0},
    FUSE_OPT_KEY("-h", kKeyHelp),
    FUSE_OPT_KEY("--help", kKeyHelp),
    FUSE_OPT_END,
};

static int TakeOption(void* data, const char* arg, int key, struct fuse_args* args) {
  (void)data;
  (void)args;
  if (key == kKeyHelp) {
    fprintf(stderr,
            "usage: vorn_latency_fs [--latency-us=N] SOURCE MOUNTPOINT [-f] [-o OPTIONS]\n");
    exit(2);
  }
  if (key == FUSE_OPT_KEY_NONOPT && options.source == NULL) {
    options.source = strdup(arg);
    return 0; /* the source is ours; the mount point goes on to fuse */
  }
  return 1;
}

int main(int argc, char** argv) {
  struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
  if (fuse_opt_parse(&args, &options, kOptions, TakeOption) != 0) return 2;
  if (options.source == NULL) {
    fprintf(stderr, "vorn_latency_fs: no source directory (see --help)\n");
    return 2;
  }
  options.source_fd = open(options.source, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (options.source_fd < 0) {
    fprintf(stderr, "vorn_latency_fs: %s: %s\n", options.source, strerror(errno));
    return 1;
  }
  /* Threads inherit the slack of the thread that makes them. */
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  fuse_opt_add_arg(&args, "-oro,fsname=vorn_latency_fs,subtype=latency");
  int status = fuse_main(args.argc, args.argv, &kOperations, NULL);
  fuse_opt_free_args(&args);
  return status;
}
