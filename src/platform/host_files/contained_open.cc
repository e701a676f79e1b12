#include "platform/host_files/contained_open.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <atomic>

#include "platform/host_files/entry_calls.h"

namespace vorn {
namespace {

// Learnt at the first call that the kernel lacks openat2.
std::atomic<bool> no_openat2{false};

int Openat2(int dir_fd, const char* path, int flags) {
#if defined(__linux__) && defined(SYS_openat2)
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  // No /proc links either: they would reach any file of the host.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = ::syscall(SYS_openat2, dir_fd, path, &how, sizeof how);
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  return static_cast<int>(fd);
#else
  (void)dir_fd;
  (void)path;
  (void)flags;
  errno = ENOSYS;
  return -1;
#endif
}

bool InRoot(std::string_view root, std::string_view real) {
  if (root == "/") return true;
  return real.substr(0, root.size()) == root &&
         (real.size() == root.size() || real[root.size()] == '/');
}

}  // namespace

DriveRootFd::DriveRootFd(std::string root) : root_(std::move(root)) {}

bool DriveRootFd::Relative(std::string_view path, std::string* relative) const {
  if (!InRoot(root_, path)) return false;
  std::string_view rest = root_ == "/" ? path : path.substr(root_.size());
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  relative->assign(rest.empty() ? std::string_view(".") : rest);
  return true;
}

const UniqueFd& DriveRootFd::RootFd() {
  if (!root_fd_) {
    root_fd_ = UniqueFd(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return root_fd_;
}

UniqueFd DriveRootFd::OpenBeneath(int dir_fd, const std::string& relative, int flags) {
  if (!no_openat2.load(std::memory_order_relaxed)) {
    int fd = Openat2(dir_fd, relative.c_str(), flags);
    if (fd >= 0 || errno != ENOSYS) return UniqueFd(fd);
    no_openat2.store(true, std::memory_order_relaxed);
  }
  errno = ENOSYS;
  return UniqueFd();
}

UniqueFd DriveRootFd::OpenChecked(const std::string& path, int flags) {
  // realpath follows every link on the way, as the open would.
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return UniqueFd();
  if (!InRoot(root_, real)) {
    errno = EXDEV;
    return UniqueFd();
  }
  return OpenRetrying(AT_FDCWD, real, flags);
}

UniqueFd DriveRootFd::Open(std::string_view path, int flags) {
  joined_.assign(path);
  if (root_ == "/" || !Relative(path, &relative_)) {
    return OpenRetrying(AT_FDCWD, joined_.c_str(), flags);
  }
  if (!no_openat2.load(std::memory_order_relaxed)) {
    if (!RootFd()) return UniqueFd();
    UniqueFd fd = OpenBeneath(RootFd().get(), relative_, flags);
    // EXDEV also for an absolute link, which may well lead into the drive:
    // where it ends tells.
    if (fd || (errno != ENOSYS && errno != EXDEV)) return fd;
  }
  return OpenChecked(joined_, flags);
}

UniqueFd DriveRootFd::OpenAt(int dir_fd, std::string_view dir, std::string_view name, int flags) {
  relative_.assign(name);
  if (root_ == "/") return OpenRetrying(dir_fd, relative_.c_str(), flags);
  if (!no_openat2.load(std::memory_order_relaxed)) {
    UniqueFd fd = OpenBeneath(dir_fd, relative_, flags);
    // EXDEV: a link leads above the directory, which may still be in the
    // drive: the path from the drive's root tells.
    if (fd || (errno != EXDEV && errno != ENOSYS)) return fd;
  }
  std::string path(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return Open(path, flags);
}

}  // namespace vorn
