#include "platform/host_process/disc_name_mounts.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/statfs.h>
#endif

#include <array>
#include <memory>

namespace vorn {
namespace {

// FUSE servers that show a disc image as a directory, with its long names.
constexpr std::array<std::string_view, 1> kFuseDiscTypes = {"fuse.fuseiso"};

// Whether the file system holding `host_path` may be a mount that shows
// other disc names: true where fstatfs cannot tell.
bool MayShowOtherDiscNames(const std::string& host_path) {
#ifdef __linux__
  constexpr long kFuse = 0x65735546;  // FUSE_SUPER_MAGIC
  struct statfs info;
  if (::statfs(host_path.c_str(), &info) != 0) return true;
  const long type = static_cast<long>(info.f_type);
  return type == ISOFS_SUPER_MAGIC || type == kFuse;
#else
  (void)host_path;
  return true;
#endif
}

}  // namespace

std::vector<MountEntry> MountTableForDiscNames(const std::map<char, std::string>& drives) {
  for (const auto& [letter, path] : drives) {
    if (MayShowOtherDiscNames(path)) return MountTableOfTheRun();
  }
  return {};
}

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
