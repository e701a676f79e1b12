#include "platform/host_files/host_file.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>

#include "platform/dos/dos_error.h"
#include "platform/host_files/host_error.h"

namespace vorn {

namespace {

// Held by every write for its whole length.
std::timed_mutex writes;
std::atomic<bool> writes_stopped{false};
thread_local bool stopped_writes_here = false;

}  // namespace

void StopHostFileWrites(int timeout_ms) {
  stopped_writes_here = true;
  writes_stopped = true;
  // Never released: the process is about to end.
  (void)writes.try_lock_for(std::chrono::milliseconds(timeout_ms));
}

WholeHostWrite::WholeHostWrite() {
  // The stopping thread holds the lock already, or gave up waiting for it.
  if (stopped_writes_here) return;
  writes.lock();
  if (writes_stopped) {
    writes.unlock();
    for (;;) pause();
  }
  locked_ = true;
}

WholeHostWrite::~WholeHostWrite() {
  if (locked_) writes.unlock();
}

bool FileSystemSyncsMayOverlapWrites() {
#if defined(_WIN32)
  return false;
#else
  return true;
#endif
}

HostFile::HostFile(UniqueFd fd, bool writable, std::optional<uint64_t> size, bool append)
    : fd_(std::move(fd)),
      writable_(writable),
      append_(append),
      size_(size.value_or(0)),
      size_known_(size.has_value()) {}

int16_t HostFile::Read(char* buffer, size_t size, size_t* count) {
  *count = 0;
  ssize_t n;
  do {
    n = ::pread(fd_.get(), buffer, size, static_cast<off_t>(position_));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = errno;
    return DosErrorFromErrno(error_);
  }
  *count = static_cast<size_t>(n);
  position_ += static_cast<uint64_t>(n);
  return kDosOk;
}

int16_t HostFile::Write(const char* data, size_t size) {
  if (!writable_) return kDosAccessDenied;
  WholeHostWrite whole;
  // What the file held before, to give it back should the write fail.
  uint64_t before = 0;
  int16_t error = Size(&before);
  if (error != kDosOk) return error;
  const uint64_t start = position_;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd_.get(), data + done, size - done, static_cast<off_t>(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      size_known_ = false;
      torn_ = !UndoPartialWrite(start, done, before);
      torn_at_ = start;
      return kDosAccessDenied;
    }
    done += static_cast<size_t>(n);
  }
  torn_ = false;
  position_ = start + size;
  size_ = std::max(size_, position_);
  return kDosOk;
}

int16_t HostFile::Append(const char* data, size_t size) {
  if (!append_) return File::Append(data, size);
  if (!writable_) return kDosAccessDenied;
  WholeHostWrite whole;
  size_known_ = false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_.get(), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      torn_ = false;
      if (done == 0) return kDosAccessDenied;
      // Our bytes are the last ones: the file ends `done` bytes past its
      // old end.
      struct stat st;
      torn_ = true;
      torn_at_ = 0;
      if (::fstat(fd_.get(), &st) == 0 && static_cast<uint64_t>(st.st_size) >= done) {
        torn_at_ = static_cast<uint64_t>(st.st_size) - done;
        torn_ = ::ftruncate(fd_.get(), static_cast<off_t>(torn_at_)) != 0;
      }
      return kDosAccessDenied;
    }
    done += static_cast<size_t>(n);
  }
  torn_ = false;
  return kDosOk;
}

bool HostFile::UndoPartialWrite(uint64_t start, size_t done, uint64_t before) {
  if (done == 0) return true;
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) return false;
  const uint64_t end = static_cast<uint64_t>(st.st_size);
  // What grew past the old end by our bytes is cut off again; anything
  // else (bytes written over the old content, or a file that grew by
  // someone else's) stays as it is now.
  if (end > before) {
    if (end != start + done) return false;
    if (::ftruncate(fd_.get(), static_cast<off_t>(before)) != 0) return false;
  }
  return start >= before;
}

bool HostFile::Torn(uint64_t* offset) const {
  if (torn_) *offset = torn_at_;
  return torn_;
}

int16_t HostFile::Seek(uint64_t offset) {
  if (offset > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
  position_ = offset;
  return kDosOk;
}

int16_t HostFile::Size(uint64_t* size) {
  if (!size_known_) {
    // Only what cannot seek (a FIFO) is asked by a stat.
    const off_t end = ::lseek(fd_.get(), 0, SEEK_END);
    if (end >= 0) {
      size_ = static_cast<uint64_t>(end);
    } else {
      struct stat st;
      if (::fstat(fd_.get(), &st) != 0) {
        error_ = errno;
        return DosErrorFromErrno(error_);
      }
      size_ = static_cast<uint64_t>(st.st_size);
    }
    size_known_ = true;
  }
  *size = size_;
  return kDosOk;
}

int16_t HostFile::Truncate(uint64_t size) {
  if (!writable_) return kDosAccessDenied;
  if (size > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
  int result;
  do {
    result = ::ftruncate(fd_.get(), static_cast<off_t>(size));
  } while (result < 0 && errno == EINTR);
  if (result != 0) {
    error_ = errno;
    size_known_ = false;
    return kDosAccessDenied;
  }
  size_ = size;
  return kDosOk;
}

template <typename Call>
int16_t HostFile::Synced(Call call) {
  int result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  if (result != 0) {
    error_ = errno;
    return kDosAccessDenied;
  }
  return kDosOk;
}

int16_t HostFile::Sync() {
  if (!writable_) return kDosOk;
  return Synced([this] { return ::fsync(fd_.get()); });
}

int16_t HostFile::SyncFileSystem() {
  if (::syncfs(fd_.get()) != 0) {
    error_ = errno;
    return kDosAccessDenied;
  }
  return kDosOk;
}

int16_t HostFile::SyncData() {
  return Synced([this] { return ::fdatasync(fd_.get()); });
}

int16_t HostFile::FileSystemId(uint64_t* id) {
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) {
    error_ = errno;
    return DosErrorFromErrno(error_);
  }
  *id = static_cast<uint64_t>(st.st_dev);
  return kDosOk;
}

int16_t HostFile::Close() {
  if (!fd_) return kDosOk;
  // Not tried again, even after EINTR: Linux has closed the descriptor, and
  // what became of the data no second call tells.
  if (::close(fd_.release()) == 0 || !writable_) return kDosOk;
  error_ = errno;
  return kDosAccessDenied;
}

}  // namespace vorn
