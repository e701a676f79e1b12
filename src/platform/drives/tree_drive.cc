/*
 * Answers DOS calls on a read-only tree by walking its sorted directories. Each call that takes a
 * path to a directory goes through Locate, which checks Ready before asking for the root and then
 * descends one component at a time. The result is used at once, since the next walk may end its
 * life. Only Open reaches past the directories, through OpenEntry.
 */
#include "platform/drives/tree_drive.h"

#include <algorithm>

#include "platform/dos/dos_error.h"

namespace vorn {

// A count of 0 gives the root. *dir is written only on success.
int16_t TreeDrive::Locate(const DosPath& path, size_t count, const TreeDirectory** dir) {
  if (!Ready()) return kDosPathNotFound;
  const TreeDirectory* here = Root();
  for (size_t i = 0; i < count && here != nullptr; ++i) {
    const TreeEntry* entry = here->Lookup(path.components[i]);
    if (entry == nullptr || !entry->directory) return kDosPathNotFound;
    // `entry` lies inside the directory `here` points to, so neither is used again after this
    // call.
    here = Subdirectory(*entry, path, i + 1);
  }
  if (here == nullptr) return kDosPathNotFound;
  *dir = here;
  return kDosOk;
}

int16_t TreeDrive::Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) {
  file->reset();
  const TreeDirectory* dir = nullptr;
  if (path.components.empty()) {
    return Locate(path, 0, &dir) == kDosOk ? kDosAccessDenied : kDosPathNotFound;
  }
  int16_t error = Locate(path, path.components.size() - 1, &dir);
  if (error != kDosOk) return error;
  // A directory missing on the way was "path not found"; only a missing last component is "file
  // not found".
  const TreeEntry* entry = dir->Lookup(path.components.back());
  if (entry == nullptr) return kDosFileNotFound;
  // Read-only; a directory is no file.
  if (mode != OpenMode::kRead || entry->directory) return kDosAccessDenied;
  return OpenEntry(*entry, path, file);
}

int16_t TreeDrive::Create(const DosPath& path, std::unique_ptr<File>* made) {
  (void)path;
  made->reset();
  return Ready() ? int16_t{kDosAccessDenied} : int16_t{kDosPathNotFound};
}

int16_t TreeDrive::ListDirectory(const DosPath& path, std::vector<DirEntry>* entries) {
  entries->clear();
  const TreeDirectory* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  dir->List(device_, entries);
  return kDosOk;
}

int16_t TreeDrive::Examine(const DosPath& path, const DirEntry& entry, FileInfo* info) {
  const TreeDirectory* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  const TreeEntry* found = dir->Find(entry);
  if (found == nullptr) return kDosFileNotFound;
  // Clamped, not cut to 32 bits: a 5 GiB file shows as 4294967295 bytes, where a plain cast would
  // give 1 GiB.
  info->size =
      found->directory ? 0 : static_cast<uint32_t>(std::min<uint64_t>(found->size, UINT32_MAX));
  info->date = found->date;
  return kDosOk;
}

int16_t TreeDrive::IdentifyDirectory(const DosPath& path, uint64_t* device, uint64_t* inode) {
  const TreeDirectory* dir = nullptr;
  int16_t error = Locate(path, path.components.size(), &dir);
  if (error != kDosOk) return error;
  *device = device_;
  *inode = dir->id;
  return kDosOk;
}

}  // namespace vorn
