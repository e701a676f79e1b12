#include "platform/host_files/directory_reader.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/host_files/host_error.h"
#include "platform/host_files/stat_as_looked_up.h"
#include "platform/host_files/unique_fd.h"

namespace vorn {
namespace {

// As much of a directory as one getdents call reads.
constexpr size_t kDirentBufferSize = 32 * 1024;

uint8_t DosAttributesOf(int dir_fd, const char* name) {
#ifdef __linux__
  UniqueFd fd(::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return 0;
  uint32_t attributes = 0;
  if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) return 0;
  return static_cast<uint8_t>(attributes & (ATTR_HIDDEN | ATTR_SYS));
#elif defined(_WIN32)
  // Windows keeps DOS's hidden and system bits, in DOS's own places.
  return static_cast<uint8_t>(WindowsAttributesOf(dir_fd, name) & (kAttrHidden | kAttrSystem));
#else
  (void)dir_fd;
  (void)name;
  return 0;
#endif
}

}  // namespace

const DirectoryReader::Device& DirectoryReader::DeviceOf(int dir_fd, dev_t id) {
  for (const Device& device : devices_) {
    if (device.id == id) return device;
  }
  Device& device = devices_.emplace_back();
  device.id = id;
#ifdef __linux__
  struct statfs info;
  if (::fstatfs(dir_fd, &info) == 0) {
    device.dos_attributes = info.f_type == MSDOS_SUPER_MAGIC;
    // Where a directory entry's inode number is known to be the inode's
    // own. Not on FAT (numbers made up per lookup), btrfs (a subvolume's
    // entry holds its id), overlays (a layer's numbers) and the unknown.
    device.entry_inodes = info.f_type == EXT4_SUPER_MAGIC || info.f_type == XFS_SUPER_MAGIC ||
                          info.f_type == TMPFS_MAGIC;
  }
#elif defined(_WIN32)
  (void)dir_fd;
  device.dos_attributes = true;
#else
  (void)dir_fd;
#endif
  return device;
}

void DirectoryReader::AddTrouble(Trouble::Kind kind, std::string_view host_name, int error) {
  Trouble& trouble = troubles_.emplace_back();
  trouble.kind = kind;
  trouble.host_name.assign(host_name);
  trouble.error = error;
}

bool DirectoryReader::StatLink(int dir_fd, const char* host_name, struct stat* st) {
  if (root_ == nullptr) return ::fstatat(dir_fd, host_name, st, 0) == 0;
  UniqueFd fd = root_->OpenAt(dir_fd, dir_, host_name, O_PATH | O_CLOEXEC);
  if (fd && ::fstat(fd.get(), st) == 0) return true;
  if (errno == EXDEV) {
    AddTrouble(Trouble::Kind::kLinkOutside, host_name, 0);
  } else if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP && errno != ENAMETOOLONG) {
    AddTrouble(Trouble::Kind::kError, host_name, errno);
  }
  return false;
}

void DirectoryReader::AddEntry(int dir_fd, const Device& device, const char* host_name,
                               unsigned char type, uint64_t inode) {
  std::string_view name(host_name);
  // Also leaves out "." and "..": no valid name begins with a point.
  if (!IsValidShortName(name)) return;
  uint8_t attributes = 0;
  uint64_t id_device = 0;
  uint64_t id_inode = 0;
  if (type == DT_DIR && device.entry_inodes && !device.dos_attributes) {
    attributes = kAttrDirectory;
    id_device = static_cast<uint64_t>(device.id);
    id_inode = inode;
  } else if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
    struct stat st;
    // A broken link or a loop cannot be examined and is left out; a link
    // is looked at where it leads only when that stays in the drive.
    bool found;
    if (type == DT_LNK) {
      found = StatLink(dir_fd, host_name, &st);
    } else {
      found = type == DT_DIR ? StatAsLookedUp(dir_fd, host_name, &st)
                             : ::fstatat(dir_fd, host_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
      if (found && S_ISLNK(st.st_mode)) {
        found = StatLink(dir_fd, host_name, &st);
      } else if (!found && errno != ENOENT) {
        AddTrouble(Trouble::Kind::kError, host_name, errno);
      }
    }
    if (!found) {
      complete_ = false;
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      attributes = kAttrDirectory;
      id_device = static_cast<uint64_t>(st.st_dev);
      id_inode = static_cast<uint64_t>(st.st_ino);
    } else if (!S_ISREG(st.st_mode)) {
      complete_ = false;
      return;
    }
  } else if (type != DT_REG) {
    complete_ = false;
    return;  // devices, FIFOs and sockets are no DOS files
  }
  if (device.dos_attributes) attributes |= DosAttributesOf(dir_fd, host_name);

  keys_.push_back(SortKey{{}, static_cast<uint32_t>(found_.size())});
  DirEntry& entry = found_.emplace_back();
  entry.host_name.assign(name);
  entry.name.assign(name);
  for (char& c : entry.name) c = DosUpper(c);
  entry.attributes = attributes;
  entry.device = id_device;
  entry.inode = id_inode;
  keys_.back().name = PackName(entry.name);
}

void DirectoryReader::ReadEntries(int dir_fd, const Device& device) {
  found_.clear();
  keys_.clear();
#ifdef __linux__
  if (!dirent_buffer_) dirent_buffer_ = std::make_unique_for_overwrite<char[]>(kDirentBufferSize);
  for (;;) {
    ssize_t n = ::getdents64(dir_fd, dirent_buffer_.get(), kDirentBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      complete_ = false;
      AddTrouble(Trouble::Kind::kError, {}, errno);
    }
    if (n <= 0) return;
    for (size_t pos = 0; pos < static_cast<size_t>(n);) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(dirent_buffer_.get() + pos);
      AddEntry(dir_fd, device, entry->d_name, entry->d_type, entry->d_ino);
      pos += entry->d_reclen;
    }
  }
#else
  complete_ = false;  // readdir does not tell an error from the end
  // The stream owns what it reads from: a descriptor of its own.
  UniqueFd stream_fd(::dup(dir_fd));
  DIR* dir = stream_fd ? ::fdopendir(stream_fd.get()) : nullptr;
  if (dir == nullptr) {
    AddTrouble(Trouble::Kind::kError, {}, errno);
    return;
  }
  stream_fd.release();
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    AddEntry(dir_fd, device, entry->d_name, entry->d_type, entry->d_ino);
    errno = 0;
  }
  if (errno != 0) AddTrouble(Trouble::Kind::kError, {}, errno);
  ::closedir(dir);
#endif
}

int16_t DirectoryReader::Read(int dir_fd, uint64_t listing, std::vector<DirEntry>* entries,
                              DriveRootFd* root, std::string_view dir) {
  entries->clear();
  complete_ = false;
  troubles_.clear();
  root_ = root;
  dir_ = dir;
  struct stat st;
  device_ = inode_ = 0;
  // Its identity is all that is used of it.
  if (!StatAsLookedUp(dir_fd, "", &st)) {
    return DosErrorFromErrno(errno, HostErrorContext::kDirectory);
  }
  device_ = static_cast<uint64_t>(st.st_dev);
  inode_ = static_cast<uint64_t>(st.st_ino);
  complete_ = true;
  ReadEntries(dir_fd, DeviceOf(dir_fd, st.st_dev));
  std::sort(keys_.begin(), keys_.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.name != b.name) return a.name < b.name;
    return found_[a.index].host_name < found_[b.index].host_name;
  });
  entries->reserve(keys_.size());
  for (const SortKey& key : keys_) {
    // Of names that differ only in case the first in byte order is the one
    // a lookup of the DOS name reaches: the others cannot be named.
    if (!entries->empty() && entries->back().name == found_[key.index].name) {
      AddTrouble(Trouble::Kind::kCaseTwin, found_[key.index].host_name, 0);
      troubles_.back().kept = entries->back().host_name;
      continue;
    }
    entries->push_back(std::move(found_[key.index]));
    entries->back().listing = listing;
    entries->back().index = static_cast<uint32_t>(entries->size() - 1);
  }
  return kDosOk;
}

}  // namespace vorn
