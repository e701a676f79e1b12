/*
 * Reads /proc/self/mountinfo into mount entries and answers questions about them. ParseMountTable
 * cuts the text into lines and fields, skipping a line that lacks a mount point, separator or
 * type. MountTableOfTheRun keeps the first result for the process, so later mounts do not appear
 * in it. MountHolding compares paths as text alone, so links in the directory must be resolved
 * beforehand.
 */
#include "platform/host_process/mount_table.h"

#include <string>
#include <string_view>

#include "platform/host_files/whole_host_file.h"

namespace vorn {
namespace {

constexpr size_t kMountTableLimit = 16 * 1024 * 1024;

// mountinfo writes blanks and backslashes in paths as octal: \040 gives 0*64 + 4*8 + 0 = 32, a
// space. A first digit of at most 3 keeps the value within a byte; anything else is copied as it
// stands.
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next whitespace-separated field of *line into *field, taken off the
// line; false when none is left.
bool NextField(std::string_view* line, std::string_view* field) {
  size_t start = 0;
  while (start < line->size() && IsBlank((*line)[start])) ++start;
  if (start == line->size()) return false;
  size_t end = start;
  while (end < line->size() && !IsBlank((*line)[end])) ++end;
  *field = line->substr(start, end - start);
  line->remove_prefix(end);
  return true;
}

std::string WithoutTrailingSlash(std::string_view dir) {
  std::string text(dir);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view mountinfo) {
  std::vector<MountEntry> mounts;
  while (!mountinfo.empty()) {
    const size_t end = mountinfo.find('\n');
    std::string_view line = mountinfo.substr(0, end);
    mountinfo.remove_prefix(end == std::string_view::npos ? mountinfo.size() : end + 1);
    std::string_view mount_point;
    bool whole = true;
    // The mount point is the fifth field, so each pass overwrites the one before.
    for (int i = 0; i < 5 && whole; ++i) whole = NextField(&line, &mount_point);
    if (!whole) continue;
    // The mount options, then tags up to the separator.
    std::string_view field;
    while (NextField(&line, &field) && field != "-") {
    }
    std::string_view type;
    if (field != "-" || !NextField(&line, &type)) continue;
    MountEntry entry;
    entry.type.assign(type);
    std::string_view source, options;
    if (NextField(&line, &source) && NextField(&line, &options)) entry.options.assign(options);
    // Decoded only after the line is split, since a decoded space would look like the end of a
    // field.
    entry.mount_point = Unescaped(mount_point);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

std::vector<MountEntry> ReadMountTable() {
  std::string mountinfo;
  std::string why;
  if (!ReadWholeHostFile("/proc/self/mountinfo", kMountTableLimit, &mountinfo, &why)) return {};
  return ParseMountTable(mountinfo);
}

const std::vector<MountEntry>& MountTableOfTheRun() {
  static const std::vector<MountEntry> mounts = ReadMountTable();
  return mounts;
}

bool PathWithin(std::string_view path, std::string_view dir) {
  if (dir == "/") return true;
  // A slash must follow the prefix: /mnt/cd holds /mnt/cd/a but not /mnt/cdrom.
  return path.substr(0, dir.size()) == dir &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

// The result points into `mounts`, so it lives no longer than that vector; null when no entry
// holds the directory.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view host_dir) {
  const std::string dir = WithoutTrailingSlash(host_dir);
  const MountEntry* holding = nullptr;
  for (const MountEntry& mount : mounts) {
    if (!PathWithin(dir, mount.mount_point)) continue;
    // The longest mount point wins, and on a tie the later line, as a later mount covers an
    // earlier one at the same place.
    if (holding == nullptr || mount.mount_point.size() >= holding->mount_point.size()) {
      holding = &mount;
    }
  }
  return holding;
}

// Whole entries between commas are compared, so "rock" is not found in "ro,norock".
bool HasMountOption(std::string_view options, std::string_view option) {
  size_t start = 0;
  while (start <= options.size()) {
    size_t comma = options.find(',', start);
    if (comma == std::string_view::npos) comma = options.size();
    if (options.substr(start, comma - start) == option) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace vorn
