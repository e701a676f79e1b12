// The host directory drive's calls that make, cut and remove files, the
// BBS's: apart from host_directory_drive.cc, which reads the CD.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos/dos_error.h"
#include "platform/drives/host_directory_drive.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/host_error.h"

namespace vorn {

int16_t HostDirectoryDrive::FindForCreate(const DosPath& path, std::string* host_name,
                                          bool* existed) {
  PathResolver& resolver = shared_.resolver;
  std::string& dir = shared_.dir;
  const std::string& component = path.components.back();
  const size_t count = path.components.size() - 1;

  // The directory's names say which file an existing one of that name is,
  // in whatever case; reading them also shows the directory is there.
  const PathResolver::Names* names = nullptr;
  int16_t names_error = kDosOk;
  int16_t error = resolver.InDirectory(path, count, &dir, [&](const std::string& in) {
    names = resolver.NamesOf(in, &names_error);
    return names != nullptr;
  });
  if (error != kDosOk) return error;
  if (names == nullptr) return NamesFailure(names_error);
  if (shared_.lookup.dir() == dir) shared_.lookup.Drop();  // it would not show the new name

  host_name->assign(component);
  *existed = false;
  auto it = names->by_upper.find(DosUpper(component));
  if (it != names->by_upper.end()) {
    *existed = true;
    // The first in byte order is the exact name when that is upper case; a
    // component kept from the working directory may exist as it stands.
    struct stat st;
    JoinHostPath(&shared_.host_path, dir, component);
    if (it->second != component && !StatPath(shared_.host_path, &st)) {
      host_name->assign(it->second);
    }
  }
  return kDosOk;
}

int16_t HostDirectoryDrive::Create(const DosPath& path, std::unique_ptr<File>* made) {
  if (path.components.empty()) return shared_.resolver.RootAsFile(path);
  return MakeFile(path, false, made);
}

int16_t HostDirectoryDrive::CreateNew(const DosPath& path, std::unique_ptr<File>* made) {
  if (path.components.empty()) return shared_.resolver.RootAsFile(path);
  return MakeFile(path, true, made);
}

bool HostDirectoryDrive::PlanListAhead(const DosPath& path, std::string* host_dir,
                                       std::string* host_name) {
  PathResolver& resolver = shared_.resolver;
  if (path.components.empty() || !shared_.take_over.active()) return false;
  bool sure = false;
  if (resolver.LocateDirectory(path, path.components.size() - 1, host_dir, &sure) != kDosOk ||
      !sure || !resolver.Watches(*host_dir)) {
    return false;
  }
  int16_t error = kDosOk;
  const PathResolver::Names* names = resolver.NamesOf(*host_dir, &error);
  const std::string& component = path.components.back();
  if (names == nullptr || names->by_upper.count(DosUpper(component)) != 0) return false;
  host_name->assign(component);
  return true;
}

int16_t HostDirectoryDrive::MakeFile(const DosPath& path, bool only_new,
                                     std::unique_ptr<File>* made) {
  std::string host_name;
  bool existed = false;
  if (int16_t error = FindForCreate(path, &host_name, &existed); error != kDosOk) return error;
  const std::string& dir = shared_.dir;
  // Made ahead by a worker: its name may show among the directory's already.
  UniqueFd ahead;
  if (only_new && shared_.take_over.active() &&
      shared_.take_over.TakeMadeList(dir, host_name, &ahead)) {
    shared_.take_over.NoteCreated(dir, nullptr);
    shared_.resolver.AddCreatedName(dir, host_name);
    return MakeHostFile(std::move(ahead), true, 0, made);
  }
  if (existed && only_new) return kDosFileExists;
  MadeFile file;
  if (int16_t error = MakeOrCut(dir, host_name, existed, only_new, &file); error != kDosOk) {
    return error;
  }
  if (shared_.take_over.active()) {
    // A new file is only in the directory written in: what was fetched of
    // that is stale already, so its identity is not asked for.
    shared_.take_over.NoteCreated(dir, file.new_file ? nullptr : &file.identity);
  }
  if (file.new_file) shared_.resolver.AddCreatedName(dir, host_name);
  return MakeHostFile(std::move(file.fd), true, file.size, made);
}

int16_t HostDirectoryDrive::MakeOrCut(const std::string& dir, const std::string& host_name,
                                      bool existed, bool only_new, MadeFile* made) {
  // Not O_TRUNC: a file that another program holds locked must keep its
  // data, so it is cut only once the lock is ours. Read and write, for the
  // Open that takes it over.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  UniqueFd& fd = made->fd;
  if (!existed) {
    fd = OpenIn(dir, host_name, flags | O_EXCL, 0666);
    // Made since the names were read, by someone else: cut it as any other.
    if (!fd && errno == EEXIST) {
      if (only_new) return kDosFileExists;
      existed = true;
    }
  }
  made->new_file = static_cast<bool>(fd);
  if (existed) fd = OpenBbsFile(dir, host_name, flags);
  if (!fd) return errno == ENOENT ? int16_t{kDosPathNotFound} : HostFailure(errno);
  if (!LockExclusive(fd)) return HostFailure(errno);
  // A file made just now is empty already.
  made->size = 0;
  if (made->new_file) return kDosOk;
  struct stat st;
  if (!StatOpen(fd.get(), &st)) return HostFailure(errno);
  // What is no regular file (a device, a FIFO) is not the BBS's to write.
  if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
  if (!CutToEmpty(fd.get())) return HostFailure(errno);
  made->identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return kDosOk;
}

int16_t HostDirectoryDrive::Remove(const DosPath& path) {
  PathResolver& resolver = shared_.resolver;
  std::string& dir = shared_.dir;
  if (path.components.empty()) return resolver.RootAsFile(path);
  const std::string& name = path.components.back();
  const size_t count = path.components.size() - 1;
  // A removal is on the disk when Remove returns: the journal's undo
  // says it is done only then.
  auto unlink_in = [this](const std::string& in, std::string_view host_name) {
    JoinHostPath(&shared_.host_path, in, host_name);
    return RemoveFile(shared_.host_path) && (SyncDirectory(in) || errno == EINVAL);
  };
  bool removed = false;
  const bool by_case = resolver.PrefersCase(letter_);
  int16_t error = resolver.InDirectory(path, count, &dir, [&](const std::string& in) {
    if (by_case) {
      errno = ENOENT;
      return false;
    }
    removed = unlink_in(in, name);
    return removed;
  });
  if (error != kDosOk) return error;
  if (shared_.lookup.dir() == dir) shared_.lookup.Drop();
  if (removed) return kDosOk;
  if (errno == ENOENT) {
    std::string host_name;
    if (error = resolver.FindByUpperName(dir, name, &host_name); error != kDosOk) return error;
    if (unlink_in(dir, host_name)) return kDosOk;
  }
  return errno == EISDIR ? int16_t{kDosAccessDenied} : HostFailure(errno);
}

int16_t HostDirectoryDrive::ProbeCreate(const DosPath& path) {
  PathResolver& resolver = shared_.resolver;
  if (path.components.empty()) return resolver.RootAsFile(path);
  std::string dir;
  if (int16_t error = resolver.ResolveDirectory(path, path.components.size() - 1, &dir);
      error != kDosOk) {
    return error;
  }
  UniqueFd fd = OpenRetrying(AT_FDCWD, dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd) return kDosOk;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return HostFailure(errno);
  // A file system without such files: its permission, at least.
  return MayWriteIn(dir) ? int16_t{kDosOk} : HostFailure(errno);
}

}  // namespace vorn
