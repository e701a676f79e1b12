#pragma once

// Where drives are made. A drive's kind is chosen once, at its letter's
// first use, by what its entry names on the host: a regular file is the
// kind that the table of file kinds gives it (platform/drives/file_kinds.h:
// disc images and archives), anything else a host directory
// (platform/drives/host_directory_drive.h), one that is not there included
// (its calls then say so).

#include <memory>

#include "platform/drives/drive.h"
#include "platform/drives/host_directory_drive.h"
#include "platform/paths/drive_map.h"

namespace vorn {

// The drive of `letter` (0: the host's root) in `map`; null for an unmapped
// one (noted once by `map`). A host directory drive works with `host`.
std::unique_ptr<Drive> MakeDrive(char letter, DriveMap& map, HostDriveShared& host);

}  // namespace vorn
