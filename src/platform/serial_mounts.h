#pragma once

// Mounts that must be sent one request at a time. A FUSE server may take
// the requests of several threads at once or may not: fuseiso, which shows
// a disc image as a directory, ends under them ("Transport endpoint is not
// connected" from then on), taking the mount with it. The read-ahead does
// not read such a drive.

#include <string>
#include <string_view>

namespace vorn {

// Whether `mountinfo` (as /proc/self/mountinfo gives it) has a mount of a
// server that fails under parallel requests at `host_dir`, below it, or
// above it (so holding it).
bool HasSerialMount(std::string_view mountinfo, const std::string& host_dir);

// The same for this process's mounts; false when they cannot be read.
bool HostHasSerialMount(const std::string& host_dir);

}  // namespace vorn
