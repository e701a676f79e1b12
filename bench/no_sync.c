/* libvorn_no_sync.so: preloaded into vorn by the benchmark's "syncs" axis,
 * makes fsync, fdatasync, syncfs and sync return at once, so a run can be
 * timed against the same run whose syncs wait for the disk. Only these four
 * calls pass through it: every other call costs what it always costs.
 *
 * A program linked statically takes no preload; so the benchmark can tell,
 * the library creates the file $VORN_NO_SYNC_MARK (where set) when loaded. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void MarkLoaded(void) {
  const char* mark = getenv("VORN_NO_SYNC_MARK");
  if (mark != NULL) {
    int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int syncfs(int fd) {
  (void)fd;
  return 0;
}

void sync(void) {}
