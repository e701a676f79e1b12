// A read-ahead worker's Fetch of a host directory: apart from
// host_directory_drive.cc, which serves the run's own calls, so each reads
// on its own.
#include <sys/stat.h>

#include "platform/dos_error.h"
#include "platform/host_directory_drive.h"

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

bool HostDirectoryDrive::Fetch(const DosPath& dir, const DosPath& list, FetchedDirectory* out) {
  out->dir = DosDirectoryText(dir, dir.components.size());

  // In the run's order: the list file, then the listing its names are
  // looked up in, then the files they name.
  std::unique_ptr<File> file;
  shared_.host_error = 0;
  const int16_t error = Open(list, OpenMode::kRead, &file);
  if (list.components.empty()) return false;
  out->list_name = DosDirectoryText(list, list.components.size() - 1, list.components.back());
  if (error == kDosOk && ReadWhole(*file, &out->list_bytes)) {
    out->list = FetchedDirectory::List::kOpened;
    out->list_device = opened_device_;
    out->list_inode = opened_inode_;
  } else if (error == kDosFileNotFound && shared_.host_error == 0) {
    out->list = FetchedDirectory::List::kAbsent;
  }
  file.reset();

  shared_.ListingAsked();
  if (ListDirectory(dir, &out->entries) == kDosOk && shared_.listed.fd) {
    const ListedDirectory& listed = shared_.listed;
    out->listed = true;
    out->host_dir = listed.dir;
    out->listing = listed.id;
    out->dir_device = listed.device;
    out->dir_inode = listed.inode;
    out->files.resize(out->entries.size());
    for (size_t i = 0; i < out->entries.size(); ++i) {
      const DirEntry& entry = out->entries[i];
      if ((entry.attributes & kAttrDirectory) != 0) continue;
      struct stat st;
      if (StatEntry(dir, entry, true, &st) != kDosOk) continue;
      FetchedFile& fetched = out->files[i];
      fetched.valid = true;
      fetched.info = InfoOfStat(st);
      fetched.device = static_cast<uint64_t>(st.st_dev);
      fetched.inode = static_cast<uint64_t>(st.st_ino);
    }
  }
  shared_.listed.Close();
  return true;
}

}  // namespace vorn
