#pragma once

// DOS names in one place: how a DOS path is normalised, which names a DOS
// program can name (8.3), how a search pattern matches, how DOS upper-cases,
// and the DOS date word.
//
// DOS date word, first byte low:
//   bits 0-4 day (0-31), bits 5-8 month (0-15), bits 9-15 year - 1980

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// A normalised DOS path: a drive and the components below its root.
struct DosPath {
  // Upper-case drive letter; 0 for the current drive when no letter stands
  // for it (the host's own root).
  char drive = 0;
  // Upper-cased components, without "." and "..". Components taken from the
  // current directory are kept as they are.
  std::vector<std::string> components;
};

// Upper-cases a to z; no other byte changes.
inline char DosUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string DosUpper(std::string_view text);

// The part of `name` that DOS uses: up to its first blank or NUL.
std::string_view CutAtBlank(std::string_view name);

// Normalises a DOS name: cut at the first blank, upper-cased, split on "\"
// and "/", "." dropped, ".." up one level but never above the root. "X:"
// names drive X (relative to its root); a leading separator means the
// current drive's root; anything else is relative to `current`.
DosPath NormalizeDosName(std::string_view name, const DosPath& current);
// The same into `*result`, reusing its storage: a path normalised again and
// again (every lookup of a run) costs no allocation. `result` must not be
// `&current`.
void NormalizeDosName(std::string_view name, const DosPath& current, DosPath* result);

// "C:\BBS\FILE.TXT", "C:\" for a root; "\BBS" when the drive is 0.
std::string FormatDosPath(const DosPath& path);
// The first `count` components of `path` as DOS writes a directory
// ("D:\GAMES\", "\GAMES\" when the drive is 0), followed by `name`.
std::string DosDirectoryText(const DosPath& path, size_t count, std::string_view name = {});

// The widths of an 8.3 name: a base of up to 8 characters, a point and an
// extension of up to 3; 12 at most in all.
constexpr size_t kShortBaseWidth = 8;
constexpr size_t kShortExtensionWidth = 3;
constexpr size_t kMaxShortName = kShortBaseWidth + 1 + kShortExtensionWidth;

// A valid DOS 8.3 name: 1 to 8 characters, optionally a point and 1 to 3
// more; letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~ and bytes from 0x80.
bool IsValidShortName(std::string_view name);

// False for a name that could lead outside its directory: one holding "\",
// "/" or ":", one that is "." or "..", and the empty name.
bool IsSafeEntryName(std::string_view name);

// A name or pattern as the 8 + 3 fields of a DOS directory entry, blank
// padded, upper-cased. In a pattern "*" fills the rest of its field with
// "?"; characters beyond a field's width are dropped, as DOS drops them.
using ShortNameFields = std::array<char, kShortBaseWidth + kShortExtensionWidth>;
ShortNameFields ToShortNameFields(std::string_view name);

// The name that the fields stand for: "FOO.TXT", "FOO" without extension.
std::string FieldsToName(const ShortNameFields& fields);

// A name of up to 16 bytes (an 8.3 name) as two numbers that order as its
// bytes do: big end first, zero padded, and no name holds a zero byte. Names
// are sorted and searched by comparing two numbers instead of two strings.
struct PackedName {
  uint64_t high = 0;
  uint64_t low = 0;
  friend auto operator<=>(const PackedName&, const PackedName&) = default;
};
PackedName PackName(std::string_view name);

bool HasWildcards(std::string_view pattern);

// Position by position; "?" in the pattern matches any character, also the
// padding.
bool MatchesFields(const ShortNameFields& pattern, const ShortNameFields& name);

// The DOS date word of a date, clamped to 1 Jan 1980 .. 31 Dec 2107.
uint16_t DosDate(int year, int month, int day);
// The DOS date word of a host time, by the local calendar.
uint16_t DosDateFromTime(int64_t unix_seconds);

// A DOS date word taken apart; month and day as they stand, not checked.
struct DecodedDate {
  int Year2 = 0;  // year - 1900: 80 to 207
  int Month = 0;  // 0 to 15
  int Day = 0;    // 0 to 31
};
// The date word from its two bytes, low first.
DecodedDate DecodeDosDate(uint8_t low, uint8_t high);

}  // namespace vorn
