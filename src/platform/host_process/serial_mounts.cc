#include "platform/host_process/serial_mounts.h"

#include <array>
#include <string_view>

namespace vorn {
namespace {

// The file system types (after "fuse." for a FUSE server) of such mounts.
constexpr std::array<std::string_view, 1> kSerialTypes = {"fuse.fuseiso"};

}  // namespace

bool HasSerialMount(const std::vector<MountEntry>& mounts, const std::string& host_dir) {
  std::string dir = host_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  for (const MountEntry& mount : mounts) {
    bool serial = false;
    for (std::string_view known : kSerialTypes) serial = serial || mount.type == known;
    if (!serial) continue;
    if (PathWithin(mount.mount_point, dir) || PathWithin(dir, mount.mount_point)) return true;
  }
  return false;
}

bool HostHasSerialMount(const std::string& host_dir) {
  return HasSerialMount(MountTableOfTheRun(), host_dir);
}

}  // namespace vorn
