#pragma once

// Mounts of a disc that show other names than DOS sees on it. DOS's CD-ROM
// extension shows the primary volume's 8.3 names; a kernel ISO 9660 mount
// shows the Rock Ridge or Joliet names where the disc has them, and so does
// fuseiso. A drive named by such a directory would have VORN see long names
// (and leave them out) where DOS sees short ones.
//
// Linux writes the mount's state, not the options it was given, among the
// super options: "norock" when Rock Ridge is not used; "nojoliet" only
// while Rock Ridge may be used and Joliet is not. With Rock Ridge off,
// Joliet is used where the disc has it, and then names compare relaxed
// (check=r) unless told otherwise; "norock" with "check=s" is so the mount
// with norock,nojoliet.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_process/mount_table.h"

namespace vorn {

// Whether the mount may show names other than the primary volume's.
bool ShowsOtherDiscNames(const MountEntry& mount);

// This process's mounts, for telling which of `drives` (letter to host
// path) lie on such a mount; none where fstatfs shows that every one of
// them lies on a file system that is neither ISO 9660 nor a FUSE server,
// which no such mount holds: the mount table is then not read.
std::vector<MountEntry> MountTableForDiscNames(const std::map<char, std::string>& drives);

// The host directory with its links resolved, as the mount table names it;
// empty when it is not a directory.
std::string ResolvedDirectory(const std::string& host_dir);

}  // namespace vorn
