/*
 * Picks the class that will serve a letter by testing, at the moment of the call, whether its
 * mapped path is a regular file.
 */
#include "platform/drives/make_drive.h"

#include "platform/drives/file_kinds.h"
#include "platform/host_files/entry_calls.h"

namespace vorn {

std::unique_ptr<Drive> MakeDrive(char letter, DriveMap& map, HostDriveShared& host) {
  const DriveEntry* entry = map.Find(letter);
  if (entry == nullptr) return nullptr;
  const std::string& path = entry->host_path;
  if (IsRegularFile(path)) return MakeFileDrive(letter, path, map);
  return std::make_unique<HostDirectoryDrive>(letter, path, host);
}

}  // namespace vorn
