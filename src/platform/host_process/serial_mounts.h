#pragma once

// Mounts that must be sent one request at a time. A FUSE server may take
// the requests of several threads at once or may not: fuseiso, which shows
// a disc image as a directory, ends under them ("Transport endpoint is not
// connected" from then on), taking the mount with it. The read-ahead does
// not read such a drive.

#include <string>
#include <vector>

#include "platform/host_process/mount_table.h"

namespace vorn {

// Whether `mounts` have a mount of a server that fails under parallel
// requests at `host_dir`, below it, or above it (so holding it).
bool HasSerialMount(const std::vector<MountEntry>& mounts, const std::string& host_dir);

// The same for the mounts of the run (MountTableOfTheRun); false when they
// cannot be read.
bool HostHasSerialMount(const std::string& host_dir);

}  // namespace vorn
