#pragma once

// For the tests of file locks on the host: another process that holds a
// lock, or tries to take one.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace vorn {

// The kinds of lock other programs take on a file.
enum class LockKind {
  kFlock,  // flock(2)
  kFcntl,  // a process's fcntl lock (F_SETLK), as a DOS emulator's sharing
  kLockf,  // lockf(3), an fcntl lock by another name
  kOfd,    // an open file description's fcntl lock (F_OFD_SETLK)
};

// Takes an exclusive lock of that kind on the whole open file: 0 or -1.
inline int LockAs(LockKind kind, int fd) {
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  switch (kind) {
    case LockKind::kFlock:
      return ::flock(fd, LOCK_EX);
    case LockKind::kFcntl:
      return ::fcntl(fd, F_SETLK, &range);
    case LockKind::kLockf:
      return ::lockf(fd, F_TLOCK, 0);
    case LockKind::kOfd:
      return ::fcntl(fd, F_OFD_SETLK, &range);
  }
  return -1;
}

// Holds an exclusive lock on `path` in a child process until destroyed.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& path, LockKind kind = LockKind::kFlock) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      int fd = ::open(path.c_str(), O_RDWR);
      if (fd < 0 || LockAs(kind, fd) != 0) ::_exit(1);
      (void)!::write(ready[1], "x", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char c;
    locked_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

// Whether a process of its own can take the lock on `path` at once.
inline bool AnotherProcessCanLock(const std::filesystem::path& path) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(path.c_str(), O_RDWR);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace vorn
