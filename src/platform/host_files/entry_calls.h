#pragma once

// The host calls a drive makes on files and directories, by path or through
// an open descriptor: each false with errno set when it fails, and tried
// again when a signal cut it short, so a drive calls no C library function
// of its own.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_files/unique_fd.h"

namespace vorn {

// openat(2) (`dir_fd` AT_FDCWD for a path from here).
UniqueFd OpenRetrying(int dir_fd, const char* path, int flags, mode_t mode = 0);

// The entry `path` names, a link followed (stat).
bool StatPath(const std::string& path, struct stat* st);
// The file open as `fd` (fstat).
bool StatOpen(int fd, struct stat* st);
// `name` in the open directory `dir_fd`, a link followed (fstatat).
bool StatIn(int dir_fd, const char* name, struct stat* st);
// Whether `path` is a regular file, a link followed.
bool IsRegularFile(const std::string& path);

// Takes the whole file's exclusive locks without waiting (flock and an
// open-file-description fcntl lock, platform/host_files/file_lock.h): false with
// EWOULDBLOCK when another holds either.
bool LockExclusive(const UniqueFd& fd);
// Cuts the file open as `fd` to nothing (ftruncate).
bool CutToEmpty(int fd);
// Removes the file `path` (unlink; a directory fails with EISDIR).
bool RemoveFile(const std::string& path);
// Puts the names of the directory `dir` on the disk (fsync of it): a
// removal made there stays made after a power cut.
bool SyncDirectory(const std::string& dir);
// Whether this process may make files in the directory `dir` (access).
bool MayWriteIn(const std::string& dir);

// Opens `path` for reading, no terminal taken over.
UniqueFd OpenToRead(const std::string& path);
// Up to `size` bytes of `fd` from `offset` into `buffer`; *got is how many
// (fewer only at the end of the file).
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t size, size_t* got);

// The names the directory `dir` holds, "." and ".." among them (readdir).
bool ReadNames(const std::string& dir, std::vector<std::string>* names);

}  // namespace vorn
