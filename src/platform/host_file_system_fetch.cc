// The read-ahead's side of the host file system: the worker's Fetch of a
// directory, and the run's taking of what was fetched in place of its own
// calls. Apart from host_file_system.cc, which routes every call, so each
// reads on its own.
#include <sys/stat.h>

#include <new>

#include "platform/dos_error.h"
#include "platform/host_file_system.h"
#include "platform/serial_mounts.h"

namespace vorn {
namespace {

// A fetched list file longer than this is opened by the run itself: the
// window of fetched directories stays small.
constexpr size_t kLargestFetchedList = 64 * 1024;

bool ReadWhole(File& file, std::string* bytes) {
  uint64_t size = 0;
  if (file.Size(&size) != kDosOk || size > kLargestFetchedList) return false;
  bytes->resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes->size()) {
    size_t got = 0;
    if (file.Read(bytes->data() + done, bytes->size() - done, &got) != kDosOk) return false;
    if (got == 0) break;
    done += got;
  }
  // Grown since its open (not a CD's file): the run reads it itself.
  char more = 0;
  size_t got = 0;
  return done == bytes->size() && file.Read(&more, 1, &got) == kDosOk && got == 0;
}

}  // namespace

void HostFileSystem::Fetch(std::string_view dos_dir, std::string_view list_name,
                           FetchedDirectory* out) {
  *out = FetchedDirectory{};
  NormalizeDosName(dos_dir, drives_.current(), &path_);
  const Drive* drive = drives_.Find(path_.drive);
  const size_t slot = path_.drive == 0 ? 26 : static_cast<size_t>(path_.drive - 'A');
  if (drive != nullptr && drive->kind == DriveKind::kHostDirectory && slot < serial_.size() &&
      serial_[slot] == Serial::kUnknown) {
    serial_[slot] = HostHasSerialMount(drive->host_path) ? Serial::kYes : Serial::kNo;
  }
  out->unfit = drive == nullptr || drive->kind != DriveKind::kHostDirectory ||
               slot >= serial_.size() || serial_[slot] != Serial::kNo;
  if (out->unfit) return;
  out->dir = DosText(path_.components.size());
  const uint64_t told = notes_told_;

  // In the run's order: the list file, then the listing its names are
  // looked up in, then the files they name.
  std::string name(dos_dir);
  name.append(list_name);
  std::unique_ptr<File> file;
  const int16_t error = Open(name, OpenMode::kRead, &file);
  if (path_.components.empty()) return;
  out->list_name = DosText(path_.components.size() - 1, path_.components.back());
  if (error == kDosOk && ReadWhole(*file, &out->list_bytes)) {
    out->list = FetchedDirectory::List::kOpened;
    out->list_device = opened_device_;
    out->list_inode = opened_inode_;
  } else if (error == kDosFileNotFound && host_error_ == 0) {
    out->list = FetchedDirectory::List::kAbsent;
  }
  file.reset();

  if (ListDirectory(dos_dir, &out->entries) == kDosOk && listed_fd_) {
    out->listed = true;
    out->host_dir = listed_dir_;
    out->listing = listed_id_;
    out->dir_device = listed_device_;
    out->dir_inode = listed_inode_;
    out->files.resize(out->entries.size());
    for (size_t i = 0; i < out->entries.size(); ++i) {
      const DirEntry& entry = out->entries[i];
      if ((entry.attributes & kAttrDirectory) != 0) continue;
      struct stat st;
      if (StatEntry(dos_dir, entry, true, &st) != kDosOk) continue;
      FetchedFile& fetched = out->files[i];
      fetched.valid = true;
      fetched.info = InfoOf(st);
      fetched.device = static_cast<uint64_t>(st.st_dev);
      fetched.inode = static_cast<uint64_t>(st.st_ino);
    }
  }
  CloseListedDirectory();
  out->quiet = notes_told_ == told;
}

FetchedDirectory* HostFileSystem::FetchedFor(const std::string& dos_dir) {
  if (std::unique_ptr<FetchedDirectory> taken = ahead_->TakeCurrent()) fetched_ = std::move(taken);
  if (!fetched_ || !fetched_->quiet || fetched_->dir != dos_dir) return nullptr;
  return fetched_.get();
}

bool HostFileSystem::TakeFetchedList(const std::string& dos_dir, const std::string& list_name,
                                     std::unique_ptr<File>* file, int16_t* error) {
  FetchedDirectory* fetched = FetchedFor(dos_dir);
  if (fetched == nullptr || fetched->list == FetchedDirectory::List::kUnknown ||
      fetched->list_name != list_name ||
      writes_.HasDirectory(fetched->dir_device, fetched->dir_inode) ||
      writes_.HasFile(fetched->list_device, fetched->list_inode)) {
    return false;
  }
  const bool opened = fetched->list == FetchedDirectory::List::kOpened;
  // Taken once: a second open reads the file itself.
  fetched->list = FetchedDirectory::List::kUnknown;
  host_error_ = 0;
  if (!opened) {
    *error = kDosFileNotFound;
    return true;
  }
  file->reset(new (std::nothrow) BytesFile(std::move(fetched->list_bytes)));
  *error = *file ? int16_t{kDosOk} : int16_t{kDosInsufficientMemory};
  return true;
}

bool HostFileSystem::TakeFetchedListing(const std::string& dos_dir,
                                        std::vector<DirEntry>* entries) {
  FetchedDirectory* fetched = FetchedFor(dos_dir);
  if (fetched == nullptr || !fetched->listed ||
      writes_.HasDirectory(fetched->dir_device, fetched->dir_inode)) {
    return false;
  }
  held_ = Held{};
  // Taken once: a listing asked for again (after a file was made) is read.
  *entries = std::move(fetched->entries);
  fetched->listed = false;
  fetched->examinable = true;
  // Its files are examined from what was fetched, or else by their paths.
  listed_dir_ = fetched->host_dir;
  listed_id_ = fetched->listing;
  listed_device_ = fetched->dir_device;
  listed_inode_ = fetched->dir_inode;
  return true;
}

bool HostFileSystem::FetchedInfo(const DirEntry& entry, FileInfo* info) const {
  if (!fetched_->examinable || entry.listing != fetched_->listing || entry.listing != listed_id_ ||
      entry.index >= fetched_->files.size()) {
    return false;
  }
  const FetchedFile& file = fetched_->files[entry.index];
  if (!file.valid || writes_.HasFile(file.device, file.inode)) return false;
  *info = file.info;
  return true;
}

void HostFileSystem::NoteCreated(int fd, const std::string& dir) {
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    writes_.AddFile(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
  }
  if (dir == written_dir_) return;
  if (::stat(dir.c_str(), &st) == 0) {
    writes_.AddDirectory(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
    written_dir_ = dir;
  }
}

}  // namespace vorn
