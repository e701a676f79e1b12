/*
 * Picks the file with the newest version from the names in a directory. ChooseDosboxConfig reads
 * the names one by one, drops those that IsDosboxConfigName refuses and keeps the newest so far by
 * OlderDosboxConfig. That comparison cuts both versions into pieces from the front until two
 * pieces differ or one version runs out.
 */
#include "control/dosbox_config_choice.h"

#include <cerrno>

#include "platform/host_files/directory_names.h"
#include "platform/host_files/host_error.h"

namespace vorn {
namespace {

constexpr std::string_view kPrefix = "dosbox-";
constexpr std::string_view kSuffix = ".conf";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 'a' - 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// `name` must have passed IsDosboxConfigName; a shorter one would make the length wrap around.
std::string_view VersionOf(std::string_view name) {
  return name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

// The next piece of a version: a run of digits, or a run of anything else.
std::string_view NextPiece(std::string_view& version) {
  // `version` must not be empty. Repeated calls cut "0.74-3" into "0", ".", "74", "-" and "3".
  const bool digits = IsDigit(version[0]);
  size_t end = 1;
  while (end < version.size() && IsDigit(version[end]) == digits) ++end;
  std::string_view piece = version.substr(0, end);
  version.remove_prefix(end);
  return piece;
}

// <0, 0 or >0 as piece `a` is older than, as old as or newer than `b`.
int ComparePieces(std::string_view a, std::string_view b) {
  if (IsDigit(a[0]) && IsDigit(b[0])) {
    while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
    while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
    // Without leading zeros the longer number is the larger, so 100 beats 74 with no conversion
    // that could overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool IsDosboxConfigName(std::string_view name) {
  // Strictly longer, so that at least one character is left for the version: "dosbox-.conf" is
  // refused.
  return name.size() > kPrefix.size() + kSuffix.size() &&
         SameIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) &&
         SameIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

bool OlderDosboxConfig(std::string_view a, std::string_view b) {
  std::string_view left = VersionOf(a);
  std::string_view right = VersionOf(b);
  while (!left.empty() && !right.empty()) {
    const int order = ComparePieces(NextPiece(left), NextPiece(right));
    if (order != 0) return order < 0;
  }
  // 0.74 is older than 0.74-3.
  return left.empty() && !right.empty();
}

bool ChooseDosboxConfig(const std::string& dir, DosboxConfigChoice* choice, std::string* why) {
  *choice = DosboxConfigChoice();
  DirectoryNames names;
  if (!names.Open(dir)) {
    *why = HostReason(errno);
    return false;
  }
  std::string newest;
  while (const char* name = names.Next()) {
    if (!IsDosboxConfigName(name)) continue;
    ++choice->count;
    // Of two names whose versions compare equal, the one read first stays.
    if (newest.empty() || OlderDosboxConfig(newest, name)) newest = name;
  }
  // Next ends the loop with null both at the end and on a failure; errno tells them apart.
  if (errno != 0) {
    *why = HostReason(errno);
    return false;
  }
  if (!newest.empty()) choice->path = dir + "/" + newest;
  return true;
}

}  // namespace vorn
