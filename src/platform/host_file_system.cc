// Over 400 lines for a reason: this is the facade where the drive kinds,
// the containment of the disc, the name caches, the hand-off of created
// files and what the read-ahead fetched meet, each call routing between
// them; the concepts themselves are in their own files (drive_map,
// path_resolver, directory_reader, host_file, image_drive, contained_open,
// fetched_directory; the read-ahead's side in host_file_system_fetch.cc).
#include "platform/host_file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>

#include "platform/dos_error.h"
#include "platform/host_error.h"
#include "platform/host_file.h"

namespace vorn {
namespace {

constexpr uint64_t kLargestSize = 0xFFFFFFFFu;

void JoinInto(std::string* path, const std::string& dir, std::string_view name) {
  path->assign(dir);
  if (path->empty() || path->back() != '/') path->push_back('/');
  path->append(name);
}

int FlockRetrying(const UniqueFd& fd) {
  int result;
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Every listing gets its own number, across file systems too, so an entry
// is never taken for one of another listing.
uint64_t NextListingId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

int16_t MakeFile(UniqueFd fd, bool writable, std::optional<uint64_t> size,
                 std::unique_ptr<File>* file) {
  file->reset(new (std::nothrow) HostFile(std::move(fd), writable, size));
  return *file ? int16_t{kDosOk} : int16_t{kDosInsufficientMemory};
}

}  // namespace

HostFileSystem::HostFileSystem(const std::map<char, std::string>& drives, const std::string& cwd,
                               Note note)
    : note_([this, note = std::move(note)](std::string_view line) {
        ++notes_told_;
        if (note) note(line);
      }),
      drives_(drives, cwd, note_),
      cwd_(cwd) {}

void HostFileSystem::WorkingDirectory(std::string* host, std::string* dos) const {
  *host = cwd_;
  const DosPath& current = drives_.current();
  dos->clear();
  if (current.drive != 0) {
    dos->push_back(current.drive);
    dos->push_back(':');
  }
  dos->push_back('\\');
  for (size_t i = 0; i < current.components.size(); ++i) {
    if (i > 0) dos->push_back('\\');
    dos->append(current.components[i]);
  }
}

int16_t HostFileSystem::HostFailure(int error) {
  host_error_ = SaysMoreThanDos(error) ? error : 0;
  return DosErrorFromErrno(error);
}

DriveRootFd* HostFileSystem::RootOf(char drive) {
  const size_t index = drive == 0 ? 26 : static_cast<size_t>(drive - 'A');
  if (index >= roots_.size()) return nullptr;
  if (!roots_[index]) {
    const Drive* found = drives_.Find(drive);
    // Only a host directory has links of the host's to follow.
    if (found == nullptr || found->kind != DriveKind::kHostDirectory) return nullptr;
    roots_[index] = std::make_unique<DriveRootFd>(found->host_path);
  }
  return roots_[index].get();
}

std::string HostFileSystem::DosText(size_t count, std::string_view name) const {
  std::string text;
  if (path_.drive != 0) {
    text.push_back(path_.drive);
    text.push_back(':');
  }
  text.push_back('\\');
  for (size_t i = 0; i < count && i < path_.components.size(); ++i) {
    text.append(path_.components[i]).push_back('\\');
  }
  text.append(name);
  return text;
}

void HostFileSystem::NoteOnce(Problem problem, std::string_view what, const std::string& line) {
  // A directory is met as "D:\X\" and as the entry "D:\X": one problem.
  if (what.size() > 1 && what.back() == '\\' && what[what.size() - 2] != ':') what.remove_suffix(1);
  std::string key(1, static_cast<char>('0' + static_cast<int>(problem)));
  key.append(what);
  if (!noted_.insert(std::move(key)).second) return;
  switch (problem) {
    case Problem::kLinkOutside:
      ++problems_.links_outside;
      break;
    case Problem::kCaseTwin:
      ++problems_.case_duplicates;
      break;
    case Problem::kDiscError:
      ++problems_.disc_errors;
      break;
  }
  if (note_) note_(line);
}

void HostFileSystem::NoteFailure(const std::string& what, int error) {
  if (error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG) return;
  if (error == EXDEV) {
    NoteOnce(Problem::kLinkOutside, what,
             what + " is left out: a link there leads outside its drive");
  } else {
    NoteOnce(Problem::kDiscError, what, what + " could not be read: " + HostReason(error));
  }
}

void HostFileSystem::NoteTroubles(const std::vector<DirectoryReader::Trouble>& troubles) {
  for (const DirectoryReader::Trouble& trouble : troubles) {
    const std::string dir = DosText(path_.components.size());
    const std::string name = DosUpper(trouble.host_name);
    switch (trouble.kind) {
      case DirectoryReader::Trouble::Kind::kLinkOutside:
        NoteFailure(dir + name, EXDEV);
        break;
      case DirectoryReader::Trouble::Kind::kCaseTwin:
        NoteOnce(Problem::kCaseTwin, dir + trouble.host_name,
                 dir + trouble.host_name + " is left out: its name differs from " + trouble.kept +
                     " only in case, and DOS reaches " + trouble.kept);
        break;
      case DirectoryReader::Trouble::Kind::kError:
        if (trouble.host_name.empty()) {
          NoteOnce(Problem::kDiscError, dir,
                   dir + " could not be read to its end: " + HostReason(trouble.error));
        } else {
          NoteFailure(dir + name, trouble.error);
        }
        break;
    }
  }
}

UniqueFd HostFileSystem::OpenIn(const std::string& dir, std::string_view name, int flags,
                                mode_t mode) {
  if (listed_fd_ && dir == listed_dir_) {
    host_path_.assign(name);
    return OpenRetrying(listed_fd_.get(), host_path_.c_str(), flags, mode);
  }
  if (held_.fd && dir == held_.dir) {
    host_path_.assign(name);
    return OpenRetrying(held_.fd.get(), host_path_.c_str(), flags, mode);
  }
  JoinInto(&host_path_, dir, name);
  return OpenRetrying(AT_FDCWD, host_path_.c_str(), flags, mode);
}

int16_t HostFileSystem::TakeCreated(std::unique_ptr<File>* file) {
  return MakeFile(std::move(created_.fd), true, created_.size, file);
}

void HostFileSystem::ReadHeld(char drive, const std::string& dir) {
  held_ = Held{};
  // Read as ListDirectory reads it, within the drive: it is that listing.
  DriveRootFd* root = RootOf(drive);
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  UniqueFd fd =
      root != nullptr ? root->Open(dir, flags) : OpenRetrying(AT_FDCWD, dir.c_str(), flags);
  if (!fd) return;
  const uint64_t id = NextListingId();
  if (reader_.Read(fd.get(), id, &held_.entries, root, dir) != kDosOk) {
    held_.entries.clear();
    return;
  }
  held_.fd = std::move(fd);
  held_.dir = dir;
  held_.id = id;
  held_.device = reader_.device();
  held_.inode = reader_.inode();
  held_.complete = reader_.complete();
  held_.troubles = reader_.troubles();
}

int16_t HostFileSystem::FindByCase(char drive, const std::string& dir, const std::string& name,
                                   bool writable, std::string* host_name) {
  // A file opened for reading is a CD's list file, and its directory is
  // listed next; a writable one is in the BBS's directory, whose names the
  // resolver keeps up to date across our own creations.
  //
  // The listing holds every valid 8.3 name, sorted by its upper-case form
  // and then by host name: the first of the run of `name` is the entry the
  // lookup takes, the exact bytes when they exist.
  if (IsValidShortName(name) && !writable) {
    if (!held_.fd || held_.dir != dir) ReadHeld(drive, dir);
    if (held_.fd && held_.complete) {
      auto it =
          std::lower_bound(held_.entries.begin(), held_.entries.end(), name,
                           [](const DirEntry& e, const std::string& n) { return e.name < n; });
      if (it == held_.entries.end() || it->name != name) return kDosFileNotFound;
      *host_name = it->host_name;
      resolver_.NoteSpelling(drive, name, *host_name);
      return kDosOk;
    }
  }
  int16_t error = resolver_.FindByUpperName(dir, name, host_name);
  if (error == kDosOk) resolver_.NoteSpelling(drive, name, *host_name);
  return error;
}

void HostFileSystem::CloseListedDirectory() {
  listed_fd_.reset();
  listed_id_ = 0;
}

int16_t HostFileSystem::ImageOf(char letter, ImageDrive** image) {
  *image = nullptr;
  auto kept = images_.find(letter);
  if (kept == images_.end()) {
    const Drive* drive = drives_.Find(letter);
    if (drive == nullptr || drive->kind != DriveKind::kImage) return kDosOk;
    std::string why;
    std::unique_ptr<IsoImage> opened = IsoImage::Open(drive->host_path, &why);
    if (!opened) drives_.NoteUnusableImage(letter, why);
    kept = images_
               .emplace(letter, opened ? std::make_unique<ImageDrive>(std::move(opened), letter,
                                                                      drives_.note())
                                       : nullptr)
               .first;
  }
  if (!kept->second) return kDosPathNotFound;
  *image = kept->second.get();
  return kDosOk;
}

uint64_t HostFileSystem::unreadable_image_directories() const {
  uint64_t count = 0;
  for (const auto& [letter, image] : images_) {
    if (image) count += image->unreadable_directories();
  }
  return count;
}

const DiscProblems& HostFileSystem::problems() const {
  told_ = problems_;
  told_.disc_errors += unreadable_image_directories();
  return told_;
}

int16_t HostFileSystem::Open(std::string_view dos_name, OpenMode mode,
                             std::unique_ptr<File>* file) {
  file->reset();
  host_error_ = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
    created_.fd.reset();
    return image != nullptr ? image->Open(path_, mode, file) : error;
  }
  if (path_.components.empty()) {
    created_.fd.reset();
    return resolver_.RootAsFile(path_);
  }
  const bool writable = mode == OpenMode::kReadWriteDenyWrite;
  const std::string& name = path_.components.back();
  const size_t count = path_.components.size() - 1;
  if (mode == OpenMode::kRead && ahead_ != nullptr) {
    int16_t error = kDosOk;
    if (TakeFetchedList(DosText(count), DosText(count, name), file, &error)) {
      created_.fd.reset();
      return error;
    }
  }

  if (created_.fd && writable && name == created_.component) {
    bool sure = false;
    if (resolver_.LocateDirectory(path_, count, &dir_, &sure) == kDosOk && dir_ == created_.dir) {
      return TakeCreated(file);
    }
  }
  created_.fd.reset();

  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // What is read from the CD is reached within its drive.
  DriveRootFd* root = mode == OpenMode::kRead ? RootOf(path_.drive) : nullptr;
  auto open_in = [&](const std::string& dir, std::string_view host_name) {
    if (root == nullptr) return OpenIn(dir, host_name, flags);
    if (listed_fd_ && dir == listed_dir_)
      return root->OpenAt(listed_fd_.get(), dir, host_name, flags);
    JoinInto(&host_path_, dir, host_name);
    return root->Open(host_path_, flags);
  };
  UniqueFd fd;
  // Where names are spelt otherwise, the exact bytes are not tried first;
  // nor in a watched directory we write in, whose names answer at once.
  bool by_case = resolver_.PrefersCase(path_.drive);
  int16_t error = resolver_.InDirectory(path_, count, &dir_, [&](const std::string& dir) {
    by_case = by_case || (writable && resolver_.Watches(dir));
    if (by_case) {
      errno = ENOENT;
      return false;
    }
    fd = open_in(dir, name);
    return static_cast<bool>(fd);
  });
  if (error != kDosOk) return error;
  if (!fd && errno == ENOENT) {
    std::string host_name;
    error = FindByCase(path_.drive, dir_, name, writable, &host_name);
    // A directory that can be searched but not read still opens by the
    // exact bytes, as it does when they are tried first.
    if (by_case && error != kDosOk && error != kDosFileNotFound) {
      fd = open_in(dir_, name);
      if (fd || errno != ENOENT) error = kDosOk;
    }
    if (error != kDosOk) return error;
    if (!fd) fd = open_in(dir_, host_name);
  }
  if (!fd) {
    const int failure = errno;
    if (mode == OpenMode::kRead) NoteFailure(DosText(count, name), failure);
    return failure == EXDEV ? int16_t{kDosFileNotFound} : HostFailure(failure);
  }

  if (writable) {
    if (FlockRetrying(fd) != 0) return HostFailure(errno);
    // Not stat-ed: the open refused a directory already, and the size is
    // taken when it is asked for (platform/host_file.h), after the lock.
    return MakeFile(std::move(fd), true, std::nullopt, file);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    const int failure = errno;
    if (mode == OpenMode::kRead) NoteFailure(DosText(count, name), failure);
    return HostFailure(failure);
  }
  // A CD's file is read to its end: a device there (a node on a hostile
  // disc) could be endless, so only regular files are read.
  if (S_ISDIR(st.st_mode) || (!writable && !S_ISREG(st.st_mode))) return kDosAccessDenied;
  opened_device_ = static_cast<uint64_t>(st.st_dev);
  opened_inode_ = static_cast<uint64_t>(st.st_ino);
  if (writable && ahead_ != nullptr) writes_.AddFile(opened_device_, opened_inode_);
  return MakeFile(std::move(fd), writable, static_cast<uint64_t>(st.st_size), file);
}

int16_t HostFileSystem::Create(std::string_view dos_name) {
  created_.fd.reset();
  host_error_ = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
    // Read-only media.
    return image != nullptr ? int16_t{kDosAccessDenied} : error;
  }
  if (path_.components.empty()) return resolver_.RootAsFile(path_);
  const std::string& component = path_.components.back();
  const size_t count = path_.components.size() - 1;

  // The directory's names say which file an existing one of that name is,
  // in whatever case; reading them also shows the directory is there.
  const PathResolver::Names* names = nullptr;
  int16_t names_error = kDosOk;
  int16_t error = resolver_.InDirectory(path_, count, &dir_, [&](const std::string& dir) {
    names = resolver_.NamesOf(dir, &names_error);
    return names != nullptr;
  });
  if (error != kDosOk) return error;
  if (names == nullptr) return names_error;
  if (held_.dir == dir_) held_ = Held{};  // it would not show the new name

  std::string host_name = component;
  bool existed = false;
  auto it = names->by_upper.find(DosUpper(component));
  if (it != names->by_upper.end()) {
    existed = true;
    // The first in byte order is the exact name when that is upper case; a
    // component kept from the working directory may exist as it stands.
    struct stat st;
    JoinInto(&host_path_, dir_, component);
    if (it->second != component && ::stat(host_path_.c_str(), &st) != 0) host_name = it->second;
  }

  // Not O_TRUNC: a file that another program holds locked must keep its
  // data, so it is cut only once the lock is ours. Read and write, for the
  // Open that takes it over.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  UniqueFd fd;
  if (!existed) {
    fd = OpenIn(dir_, host_name, flags | O_EXCL, 0666);
    // Made since the names were read, by someone else: cut it as any other.
    if (!fd && errno == EEXIST) existed = true;
  }
  const bool made = static_cast<bool>(fd);
  if (existed) fd = OpenIn(dir_, host_name, flags, 0666);
  if (!fd) return errno == ENOENT ? int16_t{kDosPathNotFound} : HostFailure(errno);
  if (FlockRetrying(fd) != 0) return HostFailure(errno);
  // A file made just now is empty already.
  uint64_t size = 0;
  if (!made) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return HostFailure(errno);
    if (S_ISREG(st.st_mode)) {
      if (::ftruncate(fd.get(), 0) != 0) return HostFailure(errno);
    } else {
      size = static_cast<uint64_t>(st.st_size);
    }
  }
  if (ahead_ != nullptr) NoteCreated(fd.get(), dir_);
  created_.fd = std::move(fd);
  created_.size = size;
  created_.dir = dir_;
  created_.component = component;
  CountCreation();
  if (made) resolver_.AddCreatedName(dir_, host_name);
  return kDosOk;
}

int16_t HostFileSystem::ListDirectory(std::string_view dos_dir, std::vector<DirEntry>* entries) {
  entries->clear();
  created_.fd.reset();
  CloseListedDirectory();
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
    return image != nullptr ? image->ListDirectory(path_, NextListingId(), entries) : error;
  }
  if (ahead_ != nullptr && TakeFetchedListing(DosText(path_.components.size()), entries)) {
    return kDosOk;
  }
  if (held_.fd) {
    // Read moments ago to look a name up in it: that read is this one.
    bool sure = false;
    if (resolver_.LocateDirectory(path_, path_.components.size(), &dir_, &sure) == kDosOk &&
        dir_ == held_.dir) {
      *entries = std::move(held_.entries);
      NoteTroubles(held_.troubles);
      listed_fd_ = std::move(held_.fd);
      listed_dir_ = dir_;
      listed_id_ = held_.id;
      listed_device_ = held_.device;
      listed_inode_ = held_.inode;
      held_ = Held{};
      return kDosOk;
    }
    held_ = Held{};
  }
  DriveRootFd* root = RootOf(path_.drive);
  UniqueFd fd;
  int16_t error =
      resolver_.InDirectory(path_, path_.components.size(), &dir_, [&](const std::string& dir) {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        fd = root != nullptr ? root->Open(dir, flags) : OpenRetrying(AT_FDCWD, dir.c_str(), flags);
        return static_cast<bool>(fd);
      });
  if (error != kDosOk) return error;
  if (!fd) {
    const int failure = errno;
    NoteFailure(DosText(path_.components.size()), failure);
    return DosErrorFromErrno(failure, HostErrorContext::kDirectory);
  }

  const uint64_t id = NextListingId();
  error = reader_.Read(fd.get(), id, entries, root, dir_);
  if (error != kDosOk) {
    NoteFailure(DosText(path_.components.size()), errno);
    return error;
  }
  NoteTroubles(reader_.troubles());
  // Kept open: the entries are examined next, through it.
  listed_fd_ = std::move(fd);
  listed_dir_ = dir_;
  listed_id_ = id;
  listed_device_ = reader_.device();
  listed_inode_ = reader_.inode();
  return kDosOk;
}

int16_t HostFileSystem::Examine(std::string_view dos_dir, const DirEntry& entry, FileInfo* info) {
  if (fetched_ && FetchedInfo(entry, info)) return kDosOk;
  const bool listed = listed_fd_ && entry.listing == listed_id_;
  if (!listed) {
    NormalizeDosName(dos_dir, drives_.current(), &path_);
    ImageDrive* image = nullptr;
    if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
      return image != nullptr ? image->Examine(path_, entry, info) : error;
    }
  }
  struct stat st;
  if (int16_t error = StatEntry(dos_dir, entry, listed, &st); error != kDosOk) return error;
  *info = InfoOf(st);
  return kDosOk;
}

FileInfo HostFileSystem::InfoOf(const struct stat& st) {
  const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  FileInfo info;
  info.size = static_cast<uint32_t>(std::min(size, kLargestSize));
  info.date = DosDateFromTime(static_cast<int64_t>(st.st_mtim.tv_sec));
  return info;
}

int16_t HostFileSystem::StatEntry(std::string_view dos_dir, const DirEntry& entry, bool listed,
                                  struct stat* st) {
  int result;
  if (listed) {
    // The listing followed a link only within the drive.
    result = ::fstatat(listed_fd_.get(), entry.host_name.c_str(), st, 0);
    if (result != 0) {
      const int failure = errno;
      NormalizeDosName(dos_dir, drives_.current(), &path_);
      errno = failure;
    }
  } else {
    int16_t error = resolver_.ResolveDirectory(path_, path_.components.size(), &dir_);
    if (error != kDosOk) return error;
    JoinInto(&host_path_, dir_, entry.host_name);
    DriveRootFd* root = RootOf(path_.drive);
    if (root == nullptr) {
      result = ::stat(host_path_.c_str(), st);
    } else {
      UniqueFd fd = root->Open(host_path_, O_PATH | O_CLOEXEC);
      result = fd ? ::fstat(fd.get(), st) : -1;
    }
  }
  if (result != 0) {
    const int failure = errno;
    NoteFailure(DosText(path_.components.size(), entry.name), failure);
    return failure == EXDEV ? int16_t{kDosFileNotFound} : DosErrorFromErrno(failure);
  }
  return kDosOk;
}

int16_t HostFileSystem::IdentifyDirectory(std::string_view dos_dir, uint64_t* device,
                                          uint64_t* inode) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
    return image != nullptr ? image->IdentifyDirectory(path_, device, inode) : error;
  }
  int16_t error = resolver_.ResolveDirectory(path_, path_.components.size(), &dir_);
  if (error != kDosOk) return error;
  struct stat st;
  if (::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  *device = st.st_dev;
  *inode = st.st_ino;
  return kDosOk;
}

int16_t HostFileSystem::ProbeCreate(std::string_view dos_name) {
  host_error_ = 0;
  NormalizeDosName(dos_name, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (int16_t error = ImageOf(path_.drive, &image); error != kDosOk || image != nullptr) {
    return image != nullptr ? int16_t{kDosAccessDenied} : error;
  }
  if (path_.components.empty()) return resolver_.RootAsFile(path_);
  std::string dir;
  if (int16_t error = resolver_.ResolveDirectory(path_, path_.components.size() - 1, &dir);
      error != kDosOk) {
    return error;
  }
  // A file without a name, gone at its close: what the directory takes
  // shows, and nothing is left in it.
  UniqueFd fd = OpenRetrying(AT_FDCWD, dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd) return kDosOk;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return HostFailure(errno);
  // A file system without such files: its permission, at least.
  return ::access(dir.c_str(), W_OK) == 0 ? int16_t{kDosOk} : HostFailure(errno);
}

bool HostFileSystem::CaseTwinOnPath(std::string_view dos_dir, std::string* component,
                                    std::vector<std::string>* host_names) {
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  ImageDrive* image = nullptr;
  if (ImageOf(path_.drive, &image) != kDosOk || image != nullptr) return false;
  const DosPath path = path_;
  for (size_t i = 0; i < path.components.size(); ++i) {
    std::string dir;
    if (resolver_.ResolveDirectory(path, i, &dir) != kDosOk) return false;
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return false;
    host_names->clear();
    while (const struct dirent* entry = ::readdir(listing)) {
      if (DosUpper(entry->d_name) == path.components[i]) host_names->emplace_back(entry->d_name);
    }
    ::closedir(listing);
    if (host_names->size() > 1) {
      path_ = path;
      *component = DosText(i + 1);
      std::sort(host_names->begin(), host_names->end());
      return true;
    }
  }
  host_names->clear();
  return false;
}

}  // namespace vorn
