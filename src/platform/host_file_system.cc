#include "platform/host_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>

#include "platform/dos_error.h"

namespace vorn {
namespace {

constexpr uint64_t kLargestSize = 0xFFFFFFFFu;
// Bounds on what is kept: a million-file tree must not keep every name.
constexpr size_t kMaxResolved = 4096;
constexpr size_t kMaxNameListings = 8;
// As much of a directory as one getdents call reads.
constexpr size_t kDirentBufferSize = 32 * 1024;

void JoinInto(std::string* path, const std::string& dir, std::string_view name) {
  path->assign(dir);
  if (path->empty() || path->back() != '/') path->push_back('/');
  path->append(name);
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string path;
  JoinInto(&path, dir, name);
  return path;
}

int OpenRetrying(int dir_fd, const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::openat(dir_fd, path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FlockRetrying(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result < 0 && errno == EINTR);
  return result;
}

void CloseKeepingErrno(int fd) {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

// A directory's resolution failed: a missing or unusable path is 3, but the
// host's own shortages keep their numbers.
int16_t DirectoryError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return kDosAccessDenied;
    case ENOMEM:
      return kDosInsufficientMemory;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosPathNotFound;
  }
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string RealPathOr(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return WithoutTrailingSlashes(path);
  std::string result(real);
  ::free(real);
  return result;
}

// The components of `path` below `root`, when `root` holds it.
bool Below(const std::string& root, const std::string& path, std::vector<std::string>* components) {
  std::string_view rest(path);
  if (root != "/") {
    if (rest.substr(0, root.size()) != root) return false;
    rest.remove_prefix(root.size());
    if (!rest.empty() && rest[0] != '/') return false;
  }
  components->clear();
  while (!rest.empty()) {
    size_t start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    size_t end = rest.find('/');
    components->emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return true;
}

uint8_t DosAttributesOf(int dir_fd, const char* name) {
#ifdef __linux__
  int fd = ::openat(dir_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return 0;
  uint32_t attributes = 0;
  int result = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes);
  ::close(fd);
  if (result != 0) return 0;
  return static_cast<uint8_t>(attributes & (ATTR_HIDDEN | ATTR_SYS));
#else
  (void)dir_fd;
  (void)name;
  return 0;
#endif
}

// Every listing gets its own number, across file systems too, so an entry
// is never taken for one of another listing.
uint64_t NextListingId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

class HostFile : public File {
 public:
  // `size`: what the file held at the open, seen after the lock was taken.
  HostFile(int fd, bool writable, uint64_t size) : fd_(fd), writable_(writable), size_(size) {}
  ~HostFile() override { ::close(fd_); }  // the lock goes with it
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int16_t Read(char* buffer, size_t size, size_t* count) override {
    *count = 0;
    ssize_t n;
    do {
      n = ::pread(fd_, buffer, size, static_cast<off_t>(position_));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return DosErrorFromErrno(errno);
    *count = static_cast<size_t>(n);
    position_ += static_cast<uint64_t>(n);
    return kDosOk;
  }

  int16_t Write(const char* data, size_t size) override {
    if (!writable_) return kDosAccessDenied;
    uint64_t start = position_;
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(start + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        size_known_ = false;
        UndoPartialAppend(start, done);
        return kDosAccessDenied;
      }
      done += static_cast<size_t>(n);
    }
    position_ = start + size;
    size_ = std::max(size_, position_);
    return kDosOk;
  }

  int16_t Seek(uint64_t offset) override {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
    position_ = offset;
    return kDosOk;
  }

  // A CD's file does not change under us, and a writer holds the deny-write
  // lock, so the size changes only by our own writes, which keep it.
  int16_t Size(uint64_t* size) override {
    if (!size_known_) {
      struct stat st;
      if (::fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
      size_ = static_cast<uint64_t>(st.st_size);
      size_known_ = true;
    }
    *size = size_;
    return kDosOk;
  }

  int16_t Truncate(uint64_t size) override {
    if (!writable_) return kDosAccessDenied;
    if (size > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
    int result;
    do {
      result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result < 0 && errno == EINTR);
    if (result != 0) {
      size_known_ = false;
      return kDosAccessDenied;
    }
    size_ = size;
    return kDosOk;
  }

 private:
  // A write that failed half-way at the end of the file (a full disk) is
  // taken back, so no partial record is left for later ones to follow.
  void UndoPartialAppend(uint64_t start, size_t done) {
    if (done == 0) return;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return;
    // Only when the bytes are ours at the end; the write is reported failed
    // either way.
    if (static_cast<uint64_t>(st.st_size) == start + done) {
      (void)!::ftruncate(fd_, static_cast<off_t>(start));
    }
  }

  int fd_;
  bool writable_;
  uint64_t size_;
  bool size_known_ = true;
  uint64_t position_ = 0;
};

}  // namespace

int16_t DosErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case ENOMEM:
      return kDosInsufficientMemory;
    case EWOULDBLOCK:
      return kDosFileLocked;
    default:
      // Permission, a read-only file system, a directory, a failing device.
      return kDosAccessDenied;
  }
}

HostFileSystem::HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd,
                               Note note)
    : note_(std::move(note)) {
  std::string real_cwd = RealPathOr(cwd.empty() ? std::string("/") : cwd);
  for (const auto& [letter, dir] : drives) {
    if (dir.empty()) continue;
    drives_[DosUpper(letter)] = RealPathOr(dir[0] == '/' ? dir : Join(real_cwd, dir));
  }

  current_.drive = 0;
  Below("/", real_cwd, &current_.components);
  size_t deepest = 0;
  std::vector<std::string> components;
  for (const auto& [letter, root] : drives_) {
    if ((current_.drive == 0 || root.size() > deepest) && Below(root, real_cwd, &components)) {
      deepest = root.size();
      current_.drive = letter;
      current_.components = components;
    }
  }
}

HostFileSystem::~HostFileSystem() {
  CloseCreated();
  CloseListedDirectory();
}

std::unique_ptr<HostFileSystem> HostFileSystem::FromEnvironment(Note note) {
  std::map<char, std::string> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string variable = std::string("VORN_DRIVE_") + letter;
    const char* value = ::getenv(variable.c_str());
    if (value != nullptr && value[0] != '\0') drives[letter] = value;
  }
  std::string cwd = "/";
  char* dir = ::getcwd(nullptr, 0);
  if (dir != nullptr) {
    cwd = dir;
    ::free(dir);
  }
  return std::make_unique<HostFileSystem>(drives, cwd, std::move(note));
}

const std::string* HostFileSystem::DriveRoot(char drive) {
  static const std::string kHostRoot = "/";
  if (drive == 0) return &kHostRoot;
  auto it = drives_.find(drive);
  if (it != drives_.end()) return &it->second;
  if (drive >= 'A' && drive <= 'Z' && !noted_[drive]) {
    noted_[drive] = true;
    if (note_) {
      note_(std::string("drive ") + drive + ": is not mapped; set VORN_DRIVE_" + drive +
            " to the host directory that holds it");
    }
  }
  return nullptr;
}

void HostFileSystem::BuildKey(const DosPath& path, size_t count) {
  key_.assign(1, path.drive == 0 ? '\\' : path.drive);
  prefix_ends_.clear();
  prefix_ends_.push_back(key_.size());
  for (size_t i = 0; i < count; ++i) {
    key_.push_back('\\');
    key_.append(path.components[i]);
    prefix_ends_.push_back(key_.size());
  }
}

const std::string* HostFileSystem::DeepestResolved(size_t count, size_t* depth) const {
  for (size_t d = count + 1; d-- > 0;) {
    auto it = resolved_.find(std::string_view(key_).substr(0, prefix_ends_[d]));
    if (it != resolved_.end()) {
      *depth = d;
      return &it->second;
    }
  }
  return nullptr;
}

int16_t HostFileSystem::ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir) {
  const std::string* root = DriveRoot(path.drive);
  if (root == nullptr) return kDosPathNotFound;

  BuildKey(path, count);
  size_t depth = 0;
  const std::string* cached = DeepestResolved(count, &depth);
  std::string dir = cached == nullptr ? std::string() : *cached;
  if (resolved_.size() >= kMaxResolved) resolved_.clear();

  struct stat st;
  if (cached == nullptr) {
    if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      if (path.drive != 0 && !noted_[path.drive]) {
        noted_[path.drive] = true;
        if (note_) {
          note_(std::string("drive ") + path.drive + ": is mapped to " + *root +
                ", which is not an existing directory");
        }
      }
      return kDosPathNotFound;
    }
    dir = *root;
    resolved_.emplace(key_.substr(0, prefix_ends_[0]), dir);
  }

  for (size_t i = depth; i < count; ++i) {
    const std::string& component = path.components[i];
    std::string next = Join(dir, component);
    if (::stat(next.c_str(), &st) != 0) {
      if (errno != ENOENT) return DirectoryError(errno);
      std::string host_name;
      int16_t error = FindByUpperName(dir, component, &host_name);
      if (error != kDosOk) return error == kDosFileNotFound ? int16_t{kDosPathNotFound} : error;
      next = Join(dir, host_name);
      if (::stat(next.c_str(), &st) != 0) return DirectoryError(errno);
    }
    if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
    dir = std::move(next);
    resolved_.emplace(key_.substr(0, prefix_ends_[i + 1]), dir);
  }
  *host_dir = std::move(dir);
  return kDosOk;
}

int16_t HostFileSystem::LocateDirectory(const DosPath& path, size_t count, std::string* host_dir,
                                        bool* sure) {
  const std::string* root = DriveRoot(path.drive);
  if (root == nullptr) return kDosPathNotFound;
  BuildKey(path, count);
  size_t depth = 0;
  const std::string* cached = DeepestResolved(count, &depth);
  host_dir->assign(cached == nullptr ? *root : *cached);
  *sure = cached != nullptr && depth == count;
  // An entry with exactly the component's bytes is the one the lookup would
  // take, so a path that works as it stands needs no lookup.
  for (size_t i = cached == nullptr ? 0 : depth; i < count; ++i) {
    if (host_dir->empty() || host_dir->back() != '/') host_dir->push_back('/');
    host_dir->append(path.components[i]);
  }
  return kDosOk;
}

template <typename Attempt>
int16_t HostFileSystem::InDirectory(const DosPath& path, size_t count, std::string* host_dir,
                                    Attempt attempt) {
  bool sure = false;
  int16_t error = LocateDirectory(path, count, host_dir, &sure);
  if (error != kDosOk) return error;
  if (attempt(*host_dir)) {
    if (!sure) Remember(path, count, *host_dir);
    return kDosOk;
  }
  if (sure) return kDosOk;

  int attempt_error = errno;
  std::string located = *host_dir;
  error = ResolveDirectory(path, count, host_dir);
  if (error != kDosOk) return error;
  if (*host_dir == located) {
    errno = attempt_error;  // the directory was right: the attempt failed on its own
  } else {
    attempt(*host_dir);
  }
  return kDosOk;
}

void HostFileSystem::Remember(const DosPath& path, size_t count, const std::string& host_dir) {
  if (resolved_.size() >= kMaxResolved) resolved_.clear();
  BuildKey(path, count);
  resolved_.try_emplace(key_, host_dir);
}

int16_t HostFileSystem::RootAsFile(const DosPath& path) {
  int16_t error = ResolveDirectory(path, 0, &dir_);
  return error == kDosOk ? int16_t{kDosAccessDenied} : error;
}

HostFileSystem::Names* HostFileSystem::NamesOf(const std::string& host_dir, int16_t* error) {
  struct stat st;
  if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    // The directory went away since it was resolved.
    resolved_.clear();
    *error = kDosPathNotFound;
    return nullptr;
  }
  Names* names = nullptr;
  for (Names& candidate : names_) {
    if (candidate.dir == host_dir) names = &candidate;
  }
  if (names != nullptr && SameTime(names->mtime, st.st_mtim)) {
    names->last_use = ++use_clock_;
    return names;
  }

  DIR* dir = ::opendir(host_dir.c_str());
  if (dir == nullptr) {
    *error = DirectoryError(errno);
    return nullptr;
  }
  if (names == nullptr) {
    if (names_.size() < kMaxNameListings) {
      names = &names_.emplace_back();
    } else {
      names = &*std::min_element(names_.begin(), names_.end(), [](const Names& a, const Names& b) {
        return a.last_use < b.last_use;
      });
    }
  }
  names->dir = host_dir;
  names->mtime = st.st_mtim;
  names->by_upper.clear();
  names->last_use = ++use_clock_;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    auto [it, added] = names->by_upper.try_emplace(DosUpper(name), name);
    if (!added && name < it->second) it->second.assign(name);
  }
  ::closedir(dir);
  *error = kDosOk;
  return names;
}

int16_t HostFileSystem::FindByUpperName(const std::string& host_dir, const std::string& component,
                                        std::string* host_name) {
  int16_t error;
  Names* names = NamesOf(host_dir, &error);
  if (names == nullptr) return error;
  auto it = names->by_upper.find(DosUpper(component));
  if (it == names->by_upper.end()) return kDosFileNotFound;
  *host_name = it->second;
  return kDosOk;
}

void HostFileSystem::AddCreatedName(const std::string& host_dir, const std::string& host_name) {
  for (Names& names : names_) {
    if (names.dir != host_dir) continue;
    struct stat st;
    if (::stat(host_dir.c_str(), &st) != 0) return;
    names.mtime = st.st_mtim;
    auto [it, added] = names.by_upper.try_emplace(DosUpper(host_name), host_name);
    if (!added && host_name < it->second) it->second = host_name;
    return;
  }
}

int HostFileSystem::OpenIn(const std::string& dir, std::string_view name, int flags, mode_t mode) {
  if (listed_fd_ >= 0 && dir == listed_dir_) {
    host_path_.assign(name);
    return OpenRetrying(listed_fd_, host_path_.c_str(), flags, mode);
  }
  JoinInto(&host_path_, dir, name);
  return OpenRetrying(AT_FDCWD, host_path_.c_str(), flags, mode);
}

int16_t HostFileSystem::TakeCreated(std::unique_ptr<File>* file) {
  int fd = created_fd_;
  created_fd_ = -1;
  file->reset(new (std::nothrow) HostFile(fd, true, created_size_));
  if (!*file) {
    ::close(fd);
    return kDosInsufficientMemory;
  }
  return kDosOk;
}

void HostFileSystem::CloseCreated() {
  if (created_fd_ < 0) return;
  CloseKeepingErrno(created_fd_);
  created_fd_ = -1;
}

void HostFileSystem::CloseListedDirectory() {
  if (listed_fd_ < 0) return;
  CloseKeepingErrno(listed_fd_);
  listed_fd_ = -1;
  listed_id_ = 0;
}

int16_t HostFileSystem::Open(std::string_view dos_name, OpenMode mode,
                             std::unique_ptr<File>* file) {
  file->reset();
  NormalizeDosName(dos_name, current_, &path_);
  if (path_.components.empty()) {
    CloseCreated();
    return RootAsFile(path_);
  }
  const bool writable = mode == OpenMode::kReadWriteDenyWrite;
  const std::string& name = path_.components.back();
  const size_t count = path_.components.size() - 1;

  if (created_fd_ >= 0 && writable && name == created_component_) {
    bool sure = false;
    if (LocateDirectory(path_, count, &dir_, &sure) == kDosOk && dir_ == created_dir_) {
      return TakeCreated(file);
    }
  }
  CloseCreated();

  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = -1;
  int16_t error = InDirectory(path_, count, &dir_, [&](const std::string& dir) {
    fd = OpenIn(dir, name, flags);
    return fd >= 0;
  });
  if (error != kDosOk) return error;
  if (fd < 0 && errno == ENOENT) {
    std::string host_name;
    error = FindByUpperName(dir_, name, &host_name);
    if (error != kDosOk) return error;
    fd = OpenIn(dir_, host_name, flags);
  }
  if (fd < 0) return DosErrorFromErrno(errno);

  if (writable && FlockRetrying(fd) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  // After the lock: the size no one else changes while we hold it.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  // A CD's file is read to its end: a device there (a node on a hostile
  // disc) could be endless, so only regular files are read.
  if (S_ISDIR(st.st_mode) || (!writable && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return kDosAccessDenied;
  }
  file->reset(new (std::nothrow) HostFile(fd, writable, static_cast<uint64_t>(st.st_size)));
  if (!*file) {
    ::close(fd);
    return kDosInsufficientMemory;
  }
  return kDosOk;
}

int16_t HostFileSystem::Create(std::string_view dos_name) {
  CloseCreated();
  NormalizeDosName(dos_name, current_, &path_);
  if (path_.components.empty()) return RootAsFile(path_);
  const std::string& component = path_.components.back();
  const size_t count = path_.components.size() - 1;

  // The directory's names say which file an existing one of that name is,
  // in whatever case; reading them also shows the directory is there.
  Names* names = nullptr;
  int16_t names_error = kDosOk;
  int16_t error = InDirectory(path_, count, &dir_, [&](const std::string& dir) {
    names = NamesOf(dir, &names_error);
    return names != nullptr;
  });
  if (error != kDosOk) return error;
  if (names == nullptr) return names_error;

  std::string host_name = component;
  bool existed = false;
  auto it = names->by_upper.find(DosUpper(component));
  if (it != names->by_upper.end()) {
    existed = true;
    // The first in byte order is the exact name when that is upper case; a
    // component kept from the working directory may exist as it stands.
    struct stat st;
    if (it->second != component && ::stat(Join(dir_, component).c_str(), &st) != 0) {
      host_name = it->second;
    }
  }

  // Not O_TRUNC: a file that another program holds locked must keep its
  // data, so it is cut only once the lock is ours. Read and write, for the
  // Open that takes it over.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = -1;
  if (!existed) {
    fd = OpenIn(dir_, host_name, flags | O_EXCL, 0666);
    // Made since the names were read, by someone else: cut it as any other.
    if (fd < 0 && errno == EEXIST) existed = true;
  }
  const bool made = fd >= 0;
  if (existed) fd = OpenIn(dir_, host_name, flags, 0666);
  if (fd < 0) return errno == ENOENT ? int16_t{kDosPathNotFound} : DosErrorFromErrno(errno);
  if (FlockRetrying(fd) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  // A file made just now is empty already.
  uint64_t size = 0;
  if (!made) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      CloseKeepingErrno(fd);
      return DosErrorFromErrno(errno);
    }
    if (S_ISREG(st.st_mode)) {
      if (::ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return DosErrorFromErrno(errno);
      }
    } else {
      size = static_cast<uint64_t>(st.st_size);
    }
  }
  created_fd_ = fd;
  created_size_ = size;
  created_dir_ = dir_;
  created_component_ = component;
  CountCreation();
  if (made) AddCreatedName(dir_, host_name);
  return kDosOk;
}

const HostFileSystem::Device& HostFileSystem::DeviceOf(int dir_fd, dev_t id) {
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
#else
  (void)dir_fd;
#endif
  return device;
}

void HostFileSystem::AddEntry(int dir_fd, const Device& device, const char* host_name,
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
    // A broken link or a loop cannot be examined and is left out.
    if (::fstatat(dir_fd, host_name, &st, 0) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      attributes = kAttrDirectory;
      id_device = static_cast<uint64_t>(st.st_dev);
      id_inode = static_cast<uint64_t>(st.st_ino);
    } else if (!S_ISREG(st.st_mode)) {
      return;
    }
  } else if (type != DT_REG) {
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

void HostFileSystem::ReadEntries(int dir_fd, const Device& device) {
  found_.clear();
  keys_.clear();
#ifdef __linux__
  if (dirent_buffer_.empty()) dirent_buffer_.resize(kDirentBufferSize);
  for (;;) {
    ssize_t n = ::getdents64(dir_fd, dirent_buffer_.data(), dirent_buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    // A read error part-way (a damaged disc) ends the listing with what was
    // read, as a DOS find next that fails ends a search.
    if (n <= 0) return;
    for (size_t pos = 0; pos < static_cast<size_t>(n);) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(dirent_buffer_.data() + pos);
      AddEntry(dir_fd, device, entry->d_name, entry->d_type, entry->d_ino);
      pos += entry->d_reclen;
    }
  }
#else
  // The stream owns what it reads from: a descriptor of its own.
  int stream_fd = ::dup(dir_fd);
  DIR* dir = stream_fd < 0 ? nullptr : ::fdopendir(stream_fd);
  if (dir == nullptr) {
    if (stream_fd >= 0) ::close(stream_fd);
    return;
  }
  while (dirent* entry = ::readdir(dir)) {
    AddEntry(dir_fd, device, entry->d_name, entry->d_type, entry->d_ino);
  }
  ::closedir(dir);
#endif
}

int16_t HostFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  entries->clear();
  CloseCreated();
  CloseListedDirectory();
  NormalizeDosName(dos_dir, current_, &path_);
  int fd = -1;
  int16_t error = InDirectory(path_, path_.components.size(), &dir_, [&](const std::string& dir) {
    fd = OpenRetrying(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0;
  });
  if (error != kDosOk) return error;
  if (fd < 0) return DirectoryError(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return DirectoryError(errno);
  }

  ReadEntries(fd, DeviceOf(fd, st.st_dev));
  std::sort(keys_.begin(), keys_.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.name != b.name) return a.name < b.name;
    return found_[a.index].host_name < found_[b.index].host_name;
  });
  const uint64_t id = NextListingId();
  entries->reserve(keys_.size());
  for (const SortKey& key : keys_) {
    entries->push_back(std::move(found_[key.index]));
    entries->back().listing = id;
  }
  // Kept open: the entries are examined next, through it.
  listed_fd_ = fd;
  listed_dir_ = dir_;
  listed_id_ = id;
  return kDosOk;
}

int16_t HostFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) {
  struct stat st;
  int result;
  if (listed_fd_ >= 0 && entry.listing == listed_id_) {
    result = ::fstatat(listed_fd_, entry.host_name.c_str(), &st, 0);
  } else {
    NormalizeDosName(dos_dir, current_, &path_);
    int16_t error = ResolveDirectory(path_, path_.components.size(), &dir_);
    if (error != kDosOk) return error;
    JoinInto(&host_path_, dir_, entry.host_name);
    result = ::stat(host_path_.c_str(), &st);
  }
  if (result != 0) return DosErrorFromErrno(errno);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  info->size = static_cast<uint32_t>(std::min(size, kLargestSize));
  info->date = DosDateFromTime(static_cast<int64_t>(st.st_mtim.tv_sec));
  return kDosOk;
}

int16_t HostFileSystem::IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                          uint64_t* inode) {
  NormalizeDosName(dos_dir, current_, &path_);
  int16_t error = ResolveDirectory(path_, path_.components.size(), &dir_);
  if (error != kDosOk) return error;
  struct stat st;
  if (::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  *device = st.st_dev;
  *inode = st.st_ino;
  return kDosOk;
}

}  // namespace vorn
