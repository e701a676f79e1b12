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
#include <climits>
#include <new>

#include "platform/dos_error.h"

namespace vorn {
namespace {

constexpr uint64_t kLargestSize = 0xFFFFFFFFu;
// Bounds on what is kept: a million-file tree must not keep every name.
constexpr size_t kMaxResolved = 4096;
constexpr size_t kMaxNameListings = 8;

std::string Join(const std::string& dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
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

// Hidden and system as a FAT file system keeps them; other file systems
// keep no DOS attributes.
bool KeepsDosAttributes(int dir_fd) {
#ifdef __linux__
  struct statfs info;
  return ::fstatfs(dir_fd, &info) == 0 && info.f_type == MSDOS_SUPER_MAGIC;
#else
  (void)dir_fd;
  return false;
#endif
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

class HostFile : public File {
 public:
  HostFile(int fd, bool writable) : fd_(fd), writable_(writable) {}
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
        UndoPartialAppend(start, done);
        return kDosAccessDenied;
      }
      done += static_cast<size_t>(n);
    }
    position_ = start + size;
    return kDosOk;
  }

  int16_t Seek(uint64_t offset) override {
    if (offset > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
    position_ = offset;
    return kDosOk;
  }

  int16_t Size(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
    *size = static_cast<uint64_t>(st.st_size);
    return kDosOk;
  }

  int16_t Truncate(uint64_t size) override {
    if (!writable_) return kDosAccessDenied;
    if (size > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
    int result;
    do {
      result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result < 0 && errno == EINTR);
    return result == 0 ? kDosOk : kDosAccessDenied;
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

HostFileSystem::~HostFileSystem() = default;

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

int16_t HostFileSystem::ResolveDirectory(const DosPath& path, size_t count, std::string* host_dir) {
  const std::string* root = DriveRoot(path.drive);
  if (root == nullptr) return kDosPathNotFound;

  // The DOS prefix of each depth, and the deepest one resolved already.
  std::string key(1, path.drive == 0 ? '\\' : path.drive);
  std::vector<size_t> prefix_length{key.size()};
  for (size_t i = 0; i < count; ++i) {
    key.push_back('\\');
    key.append(path.components[i]);
    prefix_length.push_back(key.size());
  }
  size_t depth = count + 1;
  std::string dir;
  while (depth > 0) {
    auto it = resolved_.find(key.substr(0, prefix_length[depth - 1]));
    if (it != resolved_.end()) {
      dir = it->second;
      break;
    }
    --depth;
  }
  if (resolved_.size() >= kMaxResolved) resolved_.clear();

  struct stat st;
  if (depth == 0) {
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
    resolved_.emplace(key.substr(0, prefix_length[0]), dir);
    depth = 1;
  }

  for (size_t i = depth - 1; i < count; ++i) {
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
    resolved_.emplace(key.substr(0, prefix_length[i + 1]), dir);
  }
  *host_dir = std::move(dir);
  return kDosOk;
}

bool HostFileSystem::ResolveParent(const DosPath& path, std::string* host_dir, int16_t* error) {
  if (path.components.empty()) {
    // A drive's root: a directory, not a file.
    *error = ResolveDirectory(path, 0, host_dir);
    if (*error == kDosOk) *error = kDosAccessDenied;
    return false;
  }
  *error = ResolveDirectory(path, path.components.size() - 1, host_dir);
  return *error == kDosOk;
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

int16_t HostFileSystem::Open(std::string_view dos_name, OpenMode mode,
                             std::unique_ptr<File>* file) {
  file->reset();
  DosPath path = NormalizeDosName(dos_name, current_);
  std::string dir;
  int16_t error;
  if (!ResolveParent(path, &dir, &error)) return error;

  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int flags = (mode == OpenMode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = OpenRetrying(Join(dir, path.components.back()), flags);
  if (fd < 0 && errno == ENOENT) {
    std::string host_name;
    error = FindByUpperName(dir, path.components.back(), &host_name);
    if (error != kDosOk) return error;
    fd = OpenRetrying(Join(dir, host_name), flags);
  }
  if (fd < 0) return DosErrorFromErrno(errno);

  struct stat st;
  if (::fstat(fd, &st) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  // A CD's file is read to its end: a device there (a node on a hostile
  // disc) could be endless, so only regular files are read.
  if (S_ISDIR(st.st_mode) || (mode == OpenMode::kRead && !S_ISREG(st.st_mode))) {
    ::close(fd);
    return kDosAccessDenied;
  }
  if (mode == OpenMode::kReadWriteDenyWrite && FlockRetrying(fd) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  file->reset(new (std::nothrow) HostFile(fd, mode != OpenMode::kRead));
  if (!*file) {
    ::close(fd);
    return kDosInsufficientMemory;
  }
  return kDosOk;
}

int16_t HostFileSystem::Create(std::string_view dos_name) {
  DosPath path = NormalizeDosName(dos_name, current_);
  std::string dir;
  int16_t error;
  if (!ResolveParent(path, &dir, &error)) return error;

  // An existing file of that name, in whatever case, is the one cut to 0.
  std::string host_name = path.components.back();
  struct stat st;
  bool existed = ::stat(Join(dir, host_name).c_str(), &st) == 0;
  if (!existed) {
    std::string found;
    error = FindByUpperName(dir, host_name, &found);
    if (error == kDosOk) {
      host_name = found;
      existed = true;
    } else if (error != kDosFileNotFound) {
      return error;
    }
  }

  // Not O_TRUNC: a file that another program holds locked must keep its
  // data, so it is cut only once the lock is ours.
  int fd = OpenRetrying(Join(dir, host_name),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return errno == ENOENT ? int16_t{kDosPathNotFound} : DosErrorFromErrno(errno);
  if (FlockRetrying(fd) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    CloseKeepingErrno(fd);
    return DosErrorFromErrno(errno);
  }
  ::close(fd);
  CountCreation();
  if (!existed) AddCreatedName(dir, host_name);
  return kDosOk;
}

int16_t HostFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  entries->clear();
  DosPath path = NormalizeDosName(dos_dir, current_);
  std::string host_dir;
  int16_t error = ResolveDirectory(path, path.components.size(), &host_dir);
  if (error != kDosOk) return error;

  int dir_fd = OpenRetrying(host_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return DirectoryError(errno);
  DIR* dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    CloseKeepingErrno(dir_fd);
    return DirectoryError(errno);
  }
  bool dos_attributes = KeepsDosAttributes(dir_fd);
  // A read error part-way (a damaged disc) ends the listing with what was
  // read, as a DOS find next that fails ends a search.
  while (dirent* found = ::readdir(dir)) {
    std::string_view name(found->d_name);
    if (name == "." || name == "..") continue;
    std::string upper = DosUpper(name);
    if (!IsValidShortName(upper)) continue;
    DirEntry entry;
    unsigned char type = found->d_type;
    if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st;
      // A broken link or a loop cannot be examined and is left out.
      if (::fstatat(dir_fd, found->d_name, &st, 0) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        entry.attributes = kAttrDirectory;
        entry.device = static_cast<uint64_t>(st.st_dev);
        entry.inode = static_cast<uint64_t>(st.st_ino);
      } else if (!S_ISREG(st.st_mode)) {
        continue;
      }
    } else if (type != DT_REG) {
      continue;  // devices, FIFOs and sockets are no DOS files
    }
    if (dos_attributes) entry.attributes |= DosAttributesOf(dir_fd, found->d_name);
    entry.name = std::move(upper);
    entry.host_name.assign(name);
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries->begin(), entries->end(), [](const DirEntry& a, const DirEntry& b) {
    return a.name != b.name ? a.name < b.name : a.host_name < b.host_name;
  });
  return kDosOk;
}

int16_t HostFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) {
  DosPath path = NormalizeDosName(dos_dir, current_);
  std::string host_dir;
  int16_t error = ResolveDirectory(path, path.components.size(), &host_dir);
  if (error != kDosOk) return error;
  struct stat st;
  if (::stat(Join(host_dir, entry.host_name).c_str(), &st) != 0) return DosErrorFromErrno(errno);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  info->size = static_cast<uint32_t>(std::min(size, kLargestSize));
  info->date = DosDateFromTime(static_cast<int64_t>(st.st_mtim.tv_sec));
  return kDosOk;
}

}  // namespace vorn
