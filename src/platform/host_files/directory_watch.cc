#include "platform/host_files/directory_watch.h"

#include <errno.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace vorn {
namespace {

// What changes the names of a directory, or ends the directory itself.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                             IN_MOVE_SELF | IN_ONLYDIR;

// The file systems that only this host's kernel changes.
bool ChangedOnlyHere(const std::string& host_dir) {
  struct statfs info;
  if (::statfs(host_dir.c_str(), &info) != 0) return false;
  switch (info.f_type) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

int DirectoryWatch::Add(const std::string& host_dir) {
  if (unusable_ || !ChangedOnlyHere(host_dir)) return -1;
  if (!fd_) {
    fd_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd_) {
      // Out of instances, or no inotify in this kernel: not tried again.
      unusable_ = true;
      return -1;
    }
  }
  const int id = ::inotify_add_watch(fd_.get(), host_dir.c_str(), kEvents);
  if (id < 0 || watched_.count(id) != 0) return -1;
  watched_.emplace(id, Watched{});
  return id;
}

void DirectoryWatch::Remove(int id) {
  if (watched_.erase(id) != 0) ::inotify_rm_watch(fd_.get(), id);
}

void DirectoryWatch::EndAll(std::vector<int>* changed) {
  for (const auto& [id, watched] : watched_) {
    changed->push_back(id);
    ::inotify_rm_watch(fd_.get(), id);
  }
  watched_.clear();
}

std::vector<int> DirectoryWatch::Look(std::vector<NameChange>* names) {
  std::vector<int> changed;
  if (watched_.empty()) return changed;
  alignas(inotify_event) char buffer[4096];
  constexpr size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    if (got <= 0) {
      EndAll(&changed);
      break;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost: every directory may have changed.
        for (const auto& watched : watched_) changed.push_back(watched.first);
        continue;
      }
      if (watched_.count(event.wd) == 0) continue;  // a watch removed already
      if ((event.mask & (IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) && event.len > 0) {
        names->push_back({event.wd, (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0, name});
        continue;
      }
      changed.push_back(event.wd);
      if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) Remove(event.wd);
    }
    // A read that left room for the largest event took all there was.
    if (static_cast<size_t>(got) + kLargestEvent <= sizeof buffer) break;
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

}  // namespace vorn
