#pragma once

// The host's mounts as /proc/self/mountinfo lists them, one line each:
//
//   36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue
//   id parent dev  root mount-point options [tags...] - type source super-options
//
// The mount point is written with blank, tab, newline and backslash each as
// a backslash and three octal digits. The options a file system was mounted with
// (norock for ISO 9660) are among its super options.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct MountEntry {
  std::string mount_point;  // unescaped
  std::string type;         // "ext4", "iso9660", "fuse.fuseiso"
  std::string options;      // the super options, comma-separated
};

// The mounts of a table's text, in its order (a later mount on the same
// point hides an earlier one). Lines that are not of that form are passed
// over.
std::vector<MountEntry> ParseMountTable(std::string_view mountinfo);

// This process's mounts; empty when they cannot be read.
std::vector<MountEntry> ReadMountTable();

// The same, read once a run, when first asked for: the run's thread and
// each of its workers ask it of their drives.
const std::vector<MountEntry>& MountTableOfTheRun();

// Whether `path` is `dir` or lies below it (both absolute, without a
// trailing slash except "/").
bool PathWithin(std::string_view path, std::string_view dir);

// The mount that holds `host_dir`: the one with the longest mount point
// that the directory lies within, the last of those listed on that point.
// Null when none does.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view host_dir);

// Whether a comma-separated option list holds `option` ("norock", or
// "check=s" with its value).
bool HasMountOption(std::string_view options, std::string_view option);

}  // namespace vorn
