/*
 * Thin wrappers over the host's calls for opening, examining, locking, cutting, removing and
 * reading files. Failure comes back as false or an empty UniqueFd, with the reason left in errno
 * for the caller to read at once. Opening, cutting, syncing and reading at an offset start again
 * when a signal interrupts them.
 */
#include "platform/host_files/entry_calls.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/host_files/file_lock.h"

namespace vorn {

UniqueFd OpenRetrying(int dir_fd, const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(dir_fd, path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

bool StatPath(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

bool StatOpen(int fd, struct stat* st) { return ::fstat(fd, st) == 0; }

bool StatIn(int dir_fd, const char* name, struct stat* st) {
  return ::fstatat(dir_fd, name, st, 0) == 0;
}

// Links are followed, so a link to a regular file counts; a path that cannot be examined gives
// false.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return StatPath(path, &st) && S_ISREG(st.st_mode);
}

// The lock call returns its error as a value; it is copied to errno so this fails like its
// neighbours.
bool LockExclusive(const UniqueFd& fd) {
  const int error = LockWholeFile(fd.get(), false);
  errno = error;
  return error == 0;
}

bool CutToEmpty(int fd) {
  int result;
  do {
    result = ::ftruncate(fd, 0);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Syncing a file does not by itself make its name durable; the directory holding it has to be
// synced too.
bool SyncDirectory(const std::string& dir) {
  UniqueFd fd = OpenRetrying(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!fd) return false;
  int result;
  do {
    result = ::fsync(fd.get());
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool MayWriteIn(const std::string& dir) { return ::access(dir.c_str(), W_OK) == 0; }

UniqueFd OpenToRead(const std::string& path) {
  return OpenRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC);
}

// Reaching the end of the file is success with a short count: 16 bytes asked at offset 4 of a
// 10-byte file give true and *got 6. pread leaves the descriptor's own position alone.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size, size_t* got) {
  *got = 0;
  char* bytes = static_cast<char*>(buffer);
  while (*got < size) {
    ssize_t n = ::pread(fd, bytes + *got, size - *got, static_cast<off_t>(offset + *got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return true;
}

// The names come in the order the host returns them, "." and ".." included.
bool ReadNames(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return false;
  while (const struct dirent* entry = ::readdir(listing)) names->emplace_back(entry->d_name);
  ::closedir(listing);
  return true;
}

}  // namespace vorn
