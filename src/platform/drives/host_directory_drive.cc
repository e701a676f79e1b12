#include "platform/drives/host_directory_drive.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_error.h"
#include "platform/host_files/host_file.h"
#include "platform/host_files/stat_as_looked_up.h"
#include "platform/host_process/chunked_work.h"
#include "platform/host_process/local_dates.h"
#include "platform/host_process/serial_mounts.h"

namespace vorn {
namespace {

constexpr uint64_t kLargestSize = 0xFFFFFFFFu;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool IsRegularOpen(const UniqueFd& fd) {
  struct stat st;
  return StatOpen(fd.get(), &st) && S_ISREG(st.st_mode);
}

}  // namespace

void JoinHostPath(std::string* path, const std::string& dir, std::string_view name) {
  path->assign(dir);
  if (path->empty() || path->back() != '/') path->push_back('/');
  path->append(name);
}

int16_t MakeHostFile(UniqueFd fd, bool writable, std::optional<uint64_t> size,
                     std::unique_ptr<File>* file, bool append) {
  file->reset(new (std::nothrow) HostFile(std::move(fd), writable, size, append));
  return *file ? int16_t{kDosOk} : int16_t{kDosInsufficientMemory};
}

FileInfo InfoOfStat(const struct stat& st) {
  const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  FileInfo info;
  info.size = static_cast<uint32_t>(std::min(size, kLargestSize));
  info.date = LocalDosDate(static_cast<int64_t>(st.st_mtim.tv_sec));
  return info;
}

FetchedFile FetchedOfStat(const struct stat& st) {
  return {true, InfoOfStat(st), static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

HostDirectoryDrive::HostDirectoryDrive(char letter, std::string root, HostDriveShared& shared)
    : letter_(letter), root_path_(std::move(root)), shared_(shared) {}

DriveRootFd& HostDirectoryDrive::Root() {
  if (!root_) root_ = std::make_unique<DriveRootFd>(root_path_);
  return *root_;
}

int16_t HostDirectoryDrive::HostFailure(int error) {
  shared_.host_error = SaysMoreThanDos(error) ? error : 0;
  return DosErrorFromErrno(error);
}

UniqueFd HostDirectoryDrive::OpenIn(const std::string& dir, std::string_view name, int flags,
                                    mode_t mode) {
  std::string& host_path = shared_.host_path;
  if (shared_.delivered.fd && dir == shared_.delivered.dir) {
    host_path.assign(name);
    return OpenRetrying(shared_.delivered.fd.get(), host_path.c_str(), flags, mode);
  }
  if (shared_.lookup.Holds(dir)) {
    host_path.assign(name);
    return OpenRetrying(shared_.lookup.fd(), host_path.c_str(), flags, mode);
  }
  JoinHostPath(&host_path, dir, name);
  return OpenRetrying(AT_FDCWD, host_path.c_str(), flags, mode);
}

UniqueFd HostDirectoryDrive::OpenBbsFile(const std::string& dir, std::string_view host_name,
                                         int flags) {
  // A file of the BBS that is a link is followed only within its drive: a
  // list linked to a file elsewhere on the host is not written there.
  UniqueFd fd = OpenIn(dir, host_name, flags | O_NOFOLLOW, 0666);
  if (fd || errno != ELOOP) return fd;
  JoinHostPath(&shared_.host_path, dir, host_name);
  fd = Root().Open(shared_.host_path, flags & ~O_CREAT);
  if (!fd && errno == EXDEV) errno = EACCES;
  return fd;
}

UniqueFd HostDirectoryDrive::OpenFor(OpenMode mode, const std::string& dir,
                                     std::string_view host_name, int flags) {
  if (mode != OpenMode::kRead) return OpenBbsFile(dir, host_name, flags);
  // What is read from the CD is reached within its drive.
  if (shared_.delivered.fd && dir == shared_.delivered.dir) {
    return Root().OpenAt(shared_.delivered.fd.get(), dir, host_name, flags);
  }
  if (shared_.lookup.Holds(dir)) return Root().OpenAt(shared_.lookup.fd(), dir, host_name, flags);
  // Its directory is listed next, as a rule: on a medium that is asked for
  // each component of a path, the path is walked once for both.
  PreopenedDirectory& opened = shared_.preopened;
  if (!opened.Holds(dir)) {
    opened.dir = dir;
    opened.fd = Root().Open(dir, kDirectoryFlags);
    // Not there, or no directory: nor is the file.
    if (!opened.fd && (errno == ENOENT || errno == ENOTDIR)) return UniqueFd();
  }
  if (opened.fd) return Root().OpenAt(opened.fd.get(), dir, host_name, flags);
  // One that can be searched but not read is opened by its path.
  JoinHostPath(&shared_.host_path, dir, host_name);
  return Root().Open(shared_.host_path, flags);
}

int16_t HostDirectoryDrive::FindByCase(const std::string& dir, const std::string& name,
                                       bool bbs_file, std::string* host_name) {
  // A file of the CD opened for reading is its list file, and its directory
  // is listed next; a file of the BBS's (written, or read to see how it
  // stands) is in the BBS's directories, whose names the resolver keeps up
  // to date across our own creations.
  PathResolver& resolver = shared_.resolver;
  LookupListing& lookup = shared_.lookup;
  if (IsValidShortName(name) && !bbs_file) {
    if (!lookup.Holds(dir)) lookup.Read(Root(), dir, shared_.reader);
    if (lookup.held() && lookup.complete()) {
      if (int16_t error = lookup.Find(name, host_name); error != kDosOk) return error;
      resolver.NoteSpelling(letter_, name, *host_name);
      return kDosOk;
    }
  }
  int16_t error = resolver.FindByUpperName(dir, name, host_name);
  if (error == kDosOk) resolver.NoteSpelling(letter_, name, *host_name);
  return NamesFailure(error);
}

int16_t HostDirectoryDrive::NamesFailure(int16_t error) {
  if (int failure = shared_.resolver.names_failure(); error != kDosOk && failure != 0) {
    shared_.host_error = SaysMoreThanDos(failure) ? failure : 0;
  }
  return error;
}

int16_t HostDirectoryDrive::Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) {
  if (path.components.empty()) return shared_.resolver.RootAsFile(path);
  // A file of the CD that a worker may have read already.
  const bool may_be_fetched = mode == OpenMode::kRead && shared_.take_over.active();
  const size_t count = path.components.size() - 1;
  if (may_be_fetched) {
    int16_t error = kDosOk;
    const std::string dir_text = DosDirectoryText(path, count);
    if (shared_.take_over.TakeList(dir_text, DosDirectoryText(path, count, path.components.back()),
                                   file, &error)) {
      return error;
    }
    if (shared_.take_over.KnownAbsent(dir_text, path.components.back())) return kDosFileNotFound;
  }
  UniqueFd fd;
  if (int16_t error = LookUpAndOpen(path, mode, &fd); error != kDosOk) return error;
  const int16_t error = Opened(path, mode, std::move(fd), file);
  // A long list the run reads itself: its directory's stats are shared out
  // to the workers, unless the run listed the directory already to open it
  // or the drive is not to be read ahead.
  uint64_t size = 0;
  if (may_be_fetched && error == kDosOk && (*file)->Size(&size) == kDosOk &&
      size >= FetchedTakeOver::kLongList && shared_.lookup.dir() != shared_.dir &&
      read_ahead_use() == ReadAheadUse::kFetch) {
    shared_.take_over.AskForWideDirectory(DosDirectoryText(path, count), path.components.back());
  }
  return error;
}

int16_t HostDirectoryDrive::LookUpAndOpen(const DosPath& path, OpenMode mode, UniqueFd* fd) {
  PathResolver& resolver = shared_.resolver;
  std::string& dir = shared_.dir;
  const bool writable = Writes(mode);
  const std::string& name = path.components.back();
  const size_t count = path.components.size() - 1;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int flags = (writable ? O_RDWR : O_RDONLY) |
                    (mode == OpenMode::kAppendDenyWrite ? O_APPEND : 0) | O_CLOEXEC | O_NONBLOCK |
                    O_NOCTTY;
  // Where names are spelt otherwise, the exact bytes are not tried first;
  // nor in a watched directory we write in (or read the BBS's files of),
  // whose names answer at once.
  const bool bbs_file = mode != OpenMode::kRead;
  bool by_case = resolver.PrefersCase(letter_);
  int16_t error = resolver.InDirectory(path, count, &dir, [&](const std::string& in) {
    by_case = by_case || (bbs_file && resolver.Watches(in));
    if (by_case) {
      errno = ENOENT;
      return false;
    }
    *fd = OpenFor(mode, in, name, flags);
    return static_cast<bool>(*fd);
  });
  if (error != kDosOk || *fd || errno != ENOENT) return error;

  std::string host_name;
  error = FindByCase(dir, name, bbs_file, &host_name);
  // A directory that can be searched but not read still opens by the
  // exact bytes, as it does when they are tried first.
  if (by_case && error != kDosOk && error != kDosFileNotFound) {
    *fd = OpenFor(mode, dir, name, flags);
    if (*fd || errno != ENOENT) error = kDosOk;
  }
  if (error != kDosOk) return error;
  if (!*fd) *fd = OpenFor(mode, dir, host_name, flags);
  return kDosOk;
}

int16_t HostDirectoryDrive::Opened(const DosPath& path, OpenMode mode, UniqueFd fd,
                                   std::unique_ptr<File>* file, bool as_looked_up) {
  const size_t count = path.components.size() - 1;
  auto failed = [&](int failure) {
    if (mode == OpenMode::kRead) {
      shared_.trouble.Failure(DosDirectoryText(path, count, path.components.back()), failure);
    }
  };
  if (!fd) {
    const int failure = errno;
    failed(failure);
    return failure == EXDEV ? int16_t{kDosFileNotFound} : HostFailure(failure);
  }
  if (Writes(mode)) {
    if (!IsRegularOpen(fd)) return kDosAccessDenied;
    if (!LockExclusive(fd)) return HostFailure(errno);
    // Not stat-ed: the open refused a directory already, and the size is
    // taken when it is asked for (platform/host_files/host_file.h), after the lock.
    return MakeHostFile(std::move(fd), true, std::nullopt, file,
                        mode == OpenMode::kAppendDenyWrite);
  }
  struct stat st;
  if (!(as_looked_up ? StatAsLookedUp(fd.get(), "", &st) : StatOpen(fd.get(), &st))) {
    const int failure = errno;
    failed(failure);
    return HostFailure(failure);
  }
  // A CD's file is read to its end: a device there (a node on a hostile
  // disc) could be endless, so only regular files are read.
  if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
  opened_device_ = static_cast<uint64_t>(st.st_dev);
  opened_inode_ = static_cast<uint64_t>(st.st_ino);
  return MakeHostFile(std::move(fd), false, static_cast<uint64_t>(st.st_size), file);
}

int16_t HostDirectoryDrive::ListDirectory(const DosPath& path, std::vector<DirEntry>* entries) {
  PathResolver& resolver = shared_.resolver;
  std::string& dir = shared_.dir;
  const size_t count = path.components.size();
  PreopenedDirectory opened = std::move(shared_.preopened);
  shared_.preopened.Close();
  if (shared_.take_over.active() &&
      shared_.take_over.TakeListing(DosDirectoryText(path, count), entries, &shared_.delivered)) {
    shared_.lookup.Drop();
    resolver.NoteListing(path, count, *entries);
    return kDosOk;
  }
  if (shared_.lookup.held()) {
    // Read moments ago to look a name up in it: that read is this one.
    bool sure = false;
    if (resolver.LocateDirectory(path, count, &dir, &sure) == kDosOk && shared_.lookup.Holds(dir)) {
      std::vector<DirectoryReader::Trouble> troubles;
      shared_.lookup.Deliver(entries, &shared_.delivered, &troubles);
      shared_.trouble.Troubles(DosDirectoryText(path, count), troubles);
      resolver.NoteListing(path, count, *entries);
      return kDosOk;
    }
    shared_.lookup.Drop();
  }
  DriveRootFd& root = Root();
  UniqueFd fd;
  int16_t error = resolver.InDirectory(path, count, &dir, [&](const std::string& in) {
    fd = opened.Holds(in) ? std::move(opened.fd) : root.Open(in, kDirectoryFlags);
    return static_cast<bool>(fd);
  });
  if (error != kDosOk) return error;
  if (!fd) {
    const int failure = errno;
    shared_.trouble.Failure(DosDirectoryText(path, count), failure);
    return DosErrorFromErrno(failure, HostErrorContext::kDirectory);
  }

  const uint64_t id = NewListingId();
  DirectoryReader& reader = shared_.reader;
  error = reader.Read(fd.get(), id, entries, &root, dir);
  if (error != kDosOk) {
    shared_.trouble.Failure(DosDirectoryText(path, count), errno);
    return error;
  }
  shared_.trouble.Troubles(DosDirectoryText(path, count), reader.troubles());
  resolver.NoteListing(path, count, *entries);
  // Kept open: the entries are examined next, through it.
  DeliveredListing& listed = shared_.delivered;
  listed.fd = std::move(fd);
  listed.dir = dir;
  listed.id = id;
  listed.device = reader.device();
  listed.inode = reader.inode();
  return kDosOk;
}

int16_t HostDirectoryDrive::Examine(const DosPath& path, const DirEntry& entry, FileInfo* info) {
  // Kept only while the run is in that directory.
  if (!shared_.opened_ahead.empty() && shared_.delivered.dir != shared_.opened_ahead_dir) {
    shared_.opened_ahead.clear();
  }
  if (!shared_.opened_ahead.empty() && entry.listing == shared_.delivered.id) {
    auto ahead = shared_.opened_ahead.find(entry.host_name);
    if (ahead != shared_.opened_ahead.end() &&
        !shared_.take_over.Wrote(ahead->second.device, ahead->second.inode)) {
      *info = ahead->second.info;
      return kDosOk;
    }
  }
  const bool listed = shared_.delivered.fd && entry.listing == shared_.delivered.id;
  struct stat st;
  if (int16_t error = StatEntry(path, entry, listed, &st); error != kDosOk) return error;
  *info = InfoOfStat(st);
  return kDosOk;
}

int16_t HostDirectoryDrive::StatEntry(const DosPath& path, const DirEntry& entry, bool listed,
                                      struct stat* st) {
  bool done;
  if (listed) {
    // The listing followed a link only within the drive.
    done = StatIn(shared_.delivered.fd.get(), entry.host_name.c_str(), st);
  } else {
    std::string& dir = shared_.dir;
    int16_t error = shared_.resolver.ResolveDirectory(path, path.components.size(), &dir);
    if (error != kDosOk) return error;
    JoinHostPath(&shared_.host_path, dir, entry.host_name);
    UniqueFd fd = Root().Open(shared_.host_path, O_PATH | O_CLOEXEC);
    done = fd && StatOpen(fd.get(), st);
  }
  return done ? int16_t{kDosOk} : StatFailure(path, entry, errno);
}

int16_t HostDirectoryDrive::StatFailure(const DosPath& path, const DirEntry& entry, int failure) {
  shared_.trouble.Failure(DosDirectoryText(path, path.components.size(), entry.name), failure);
  return failure == EXDEV ? int16_t{kDosFileNotFound} : DosErrorFromErrno(failure);
}

int16_t HostDirectoryDrive::IdentifyDirectory(const DosPath& path, uint64_t* device,
                                              uint64_t* inode) {
  std::string& dir = shared_.dir;
  int16_t error = shared_.resolver.ResolveDirectory(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  struct stat st;
  if (!StatPath(dir, &st) || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  *device = st.st_dev;
  *inode = st.st_ino;
  return kDosOk;
}

std::vector<char> HostDirectoryDrive::ReadListedFiles(const std::vector<DirEntry>& entries,
                                                      const FileSystem::ReadListed& read) {
  std::vector<char> handed(entries.size(), 0);
  const DeliveredListing& listed = shared_.delivered;
  // Open by its exact name, each is the file Open finds first; where names
  // are looked up by case, or the run wrote nothing down to tell its own
  // files, the run opens them itself.
  // So too in a directory the run made files in: a new one of its own is
  // told by its directory alone.
  if (shared_.work_sharing == nullptr || !shared_.take_over.active() || listed.dir.empty() ||
      shared_.resolver.PrefersCase(letter_) ||
      shared_.take_over.WroteIn(listed.device, listed.inode)) {
    return handed;
  }
  std::vector<size_t> chosen;
  for (size_t i = 0; i < entries.size(); ++i) {
    const DirEntry& entry = entries[i];
    if (entry.listing == listed.id && entry.host_name == entry.name) chosen.push_back(i);
  }
  if (chosen.empty()) return handed;
  // Through the listed directory, as Open reaches it (a listing taken from a
  // fetch left none open: one is opened to reach its files by).
  UniqueFd opened_dir;
  int dir_fd = listed.fd.get();
  if (!listed.fd) {
    opened_dir = Root().Open(listed.dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!opened_dir) return handed;
    dir_fd = opened_dir.get();
  }
  const FetchedTakeOver& take_over = shared_.take_over;
  std::vector<FetchedFile> opened(chosen.size());
  ChunkedWork work(chosen.size(), kFilesReadAtOnce, [&](size_t begin, size_t end) {
    // A root of its own: a thread's opens keep their path in it.
    DriveRootFd root(root_path_);
    for (size_t k = begin; k < end; ++k) {
      const size_t i = chosen[k];
      UniqueFd fd = root.OpenAt(dir_fd, listed.dir, entries[i].host_name,
                                O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      struct stat st;
      if (!fd || !StatOpen(fd.get(), &st) || !S_ISREG(st.st_mode) ||
          take_over.Wrote(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino))) {
        continue;
      }
      opened[k] = FetchedOfStat(st);
      HostFile file(std::move(fd), false, static_cast<uint64_t>(st.st_size));
      read(i, file);
      handed[i] = 1;
    }
  });
  shared_.work_sharing->Share(work);
  shared_.opened_ahead_dir = listed.dir;
  shared_.opened_ahead.clear();
  for (size_t k = 0; k < chosen.size(); ++k) {
    if (opened[k].valid) shared_.opened_ahead[entries[chosen[k]].host_name] = opened[k];
  }
  return handed;
}

ReadAheadUse HostDirectoryDrive::read_ahead_use() {
  if (serial_ == Serial::kUnknown) {
    serial_ = HostHasSerialMount(root_path_) ? Serial::kYes : Serial::kNo;
  }
  return serial_ == Serial::kNo ? ReadAheadUse::kFetch : ReadAheadUse::kNone;
}

size_t HostDirectoryDrive::CaseTwinDepth(const DosPath& dir, std::vector<std::string>* host_names) {
  for (size_t i = 0; i < dir.components.size(); ++i) {
    std::string parent;
    host_names->clear();
    if (shared_.resolver.ResolveDirectory(dir, i, &parent) != kDosOk) break;
    std::vector<std::string> names;
    if (!ReadNames(parent, &names)) break;
    for (std::string& name : names) {
      if (DosUpper(name) == dir.components[i]) host_names->push_back(std::move(name));
    }
    if (host_names->size() > 1) {
      std::sort(host_names->begin(), host_names->end());
      return i + 1;
    }
  }
  host_names->clear();
  return 0;
}

}  // namespace vorn
