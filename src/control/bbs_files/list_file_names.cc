/*
 * Makes and recognizes the numbered .BBS names of list files, and works out how many of them a
 * prefix allows. ListFileName checks nothing itself, so k must be below what ListFileCapacity
 * gives for the same prefix.
 */
#include "control/bbs_files/list_file_names.h"

#include <string>

#include "datafiles/text_file_name.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr std::string_view kExtension = ".BBS";

std::string_view NamePart(std::string_view prefix) {
  size_t split = prefix.find_last_of("\\/:");
  return split == std::string_view::npos ? prefix : prefix.substr(split + 1);
}

// Whether every number of `digits` digits gives a usable name: only the
// length of the number matters, never its digits.
bool DigitsFit(std::string_view prefix, size_t digits) {
  // The whole path counts against the text file name's size, but only its last component has to be
  // a valid short name.
  if (prefix.size() + digits + kExtension.size() > TextFileName::kSize) return false;
  std::string name(NamePart(prefix));
  name.append(digits, '0').append(kExtension);
  return IsValidShortName(name);
}

}  // namespace

uint64_t ListFileCapacity(std::string_view prefix) {
  uint64_t capacity = 0;
  uint64_t limit = 10;  // numbers below it have at most `digits` digits
  // For the prefix PIER on a short path, PIER0000.BBS still fits and a fifth digit does not, so
  // the capacity is 10000. The loop stops at the first length that fails.
  for (size_t digits = 1; digits <= kMaxShortName && DigitsFit(prefix, digits); ++digits) {
    capacity = limit;
    limit *= 10;
  }
  return capacity;
}

bool IsUsableListFileName(std::string_view name) {
  return name.size() <= TextFileName::kSize && IsValidShortName(NamePart(name));
}

std::string ListFileName(std::string_view prefix, uint64_t k) {
  std::string name(prefix);
  name.append(std::to_string(k)).append(kExtension);
  return name;
}

bool IsNumberedListName(std::string_view list, std::string_view prefix) {
  // The size test asks for at least one digit, so "PIER.BBS" is no numbered name. It also keeps
  // prefix and extension from overlapping when both are cut off below. The prefix is compared by
  // exact case and must be in upper case like the list.
  if (list.size() <= prefix.size() + kExtension.size() || !list.starts_with(prefix) ||
      !list.ends_with(kExtension)) {
    return false;
  }
  std::string_view digits = list.substr(prefix.size());
  digits.remove_suffix(kExtension.size());
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace vorn
