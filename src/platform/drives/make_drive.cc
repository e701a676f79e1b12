#include "platform/drives/make_drive.h"

#include "platform/drives/archive_drive.h"
#include "platform/drives/image_drive.h"
#include "platform/host/entry_calls.h"

namespace vorn {

std::unique_ptr<Drive> MakeDrive(char letter, DriveMap& map, HostDriveShared& host) {
  const DriveEntry* entry = map.Find(letter);
  if (entry == nullptr) return nullptr;
  const std::string& path = entry->host_path;
  const bool file = IsRegularFile(path);
  if (file && ArchiveDrive::Recognises(path))
    return std::make_unique<ArchiveDrive>(letter, path, map);
  if (file) return std::make_unique<ImageDrive>(letter, path, map);
  return std::make_unique<HostDirectoryDrive>(letter, path, host);
}

}  // namespace vorn
