#include "platform/host/disc_name_mounts.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <memory>

namespace vorn {
namespace {

// FUSE servers that show a disc image as a directory, with its long names.
constexpr std::array<std::string_view, 1> kFuseDiscTypes = {"fuse.fuseiso"};

}  // namespace

bool ShowsOtherDiscNames(const MountEntry& mount) {
  for (std::string_view type : kFuseDiscTypes) {
    if (mount.type == type) return true;
  }
  if (mount.type != "iso9660") return false;
  // Rock Ridge's names where the disc has them.
  if (!HasMountOption(mount.options, "norock")) return true;
  // Without it, Joliet's, unless Joliet is off too.
  return !HasMountOption(mount.options, "nojoliet") && !HasMountOption(mount.options, "check=s");
}

std::string ResolvedDirectory(const std::string& host_dir) {
  struct stat st;
  if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(host_dir.c_str(), nullptr), &::free);
  return resolved ? std::string(resolved.get()) : "";
}

}  // namespace vorn
