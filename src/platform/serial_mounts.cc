#include "platform/serial_mounts.h"

#include <array>
#include <sstream>

#include "platform/whole_host_file.h"

namespace vorn {
namespace {

// The file system types (after "fuse." for a FUSE server) of such mounts.
constexpr std::array<std::string_view, 1> kSerialTypes = {"fuse.fuseiso"};

// A mount point as the table writes it: blank, tab, newline and backslash
// as \ and three octal digits.
std::string Unescaped(std::string_view field) {
  std::string path;
  for (size_t i = 0; i < field.size(); ++i) {
    const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                       field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                       field[i + 3] >= '0' && field[i + 3] <= '7';
    if (octal) {
      path.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                       (field[i + 3] - '0')));
      i += 3;
    } else {
      path.push_back(field[i]);
    }
  }
  return path;
}

// Whether one path is the other or lies below it.
bool Within(const std::string& inner, const std::string& outer) {
  if (outer == "/") return true;
  return inner.compare(0, outer.size(), outer) == 0 &&
         (inner.size() == outer.size() || inner[outer.size()] == '/');
}

}  // namespace

bool HasSerialMount(std::string_view mountinfo, const std::string& host_dir) {
  std::string dir = host_dir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::istringstream lines{std::string(mountinfo)};
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [tags...] - type source options
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point, field;
    if (!(fields >> id >> parent >> device >> root >> mount_point)) continue;
    while (fields >> field && field != "-") {
    }
    std::string type;
    if (field != "-" || !(fields >> type)) continue;
    bool serial = false;
    for (std::string_view known : kSerialTypes) serial = serial || type == known;
    if (!serial) continue;
    const std::string point = Unescaped(mount_point);
    if (Within(point, dir) || Within(dir, point)) return true;
  }
  return false;
}

bool HostHasSerialMount(const std::string& host_dir) {
  std::string mountinfo;
  std::string why;
  if (!ReadWholeHostFile("/proc/self/mountinfo", 16 * 1024 * 1024, &mountinfo, &why)) {
    return false;
  }
  return HasSerialMount(mountinfo, host_dir);
}

}  // namespace vorn
