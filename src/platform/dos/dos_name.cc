#include "platform/dos/dos_name.h"

#include <time.h>

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Which bytes a DOS 8.3 name may hold, by byte: every name of every
// directory read is checked.
constexpr std::array<bool, 256> kShortNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0x80; c < 0x100; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  for (char c : std::string_view("!#$%&'()-@^_`{}~")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool IsShortNameChar(char c) { return kShortNameChars[static_cast<unsigned char>(c)]; }

// Fills fields[begin, end) from `text` up to the next point, blank padded;
// returns the position after what it consumed (the point itself is left).
size_t FillField(std::string_view text, size_t i, ShortNameFields& fields, size_t begin,
                 size_t end) {
  size_t pos = begin;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == '*') {
      while (pos < end) fields[pos++] = '?';
    } else if (pos < end) {
      fields[pos++] = DosUpper(text[i]);
    }
  }
  while (pos < end) fields[pos++] = ' ';
  return i;
}

// Written out byte by byte, which compilers turn into one load and a byte
// swap.
uint64_t BigEndianWord(const unsigned char* p) {
  return uint64_t{p[0]} << 56 | uint64_t{p[1]} << 48 | uint64_t{p[2]} << 40 | uint64_t{p[3]} << 32 |
         uint64_t{p[4]} << 24 | uint64_t{p[5]} << 16 | uint64_t{p[6]} << 8 | uint64_t{p[7]};
}

}  // namespace

std::string DosUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = DosUpper(c);
  return result;
}

std::string_view CutAtBlank(std::string_view name) {
  // Every path of every open passes here: the library's search, not a loop.
  const void* blank = std::memchr(name.data(), ' ', name.size());
  size_t end = blank == nullptr
                   ? name.size()
                   : static_cast<size_t>(static_cast<const char*>(blank) - name.data());
  const void* nul = std::memchr(name.data(), '\0', end);
  if (nul != nullptr) end = static_cast<size_t>(static_cast<const char*>(nul) - name.data());
  return name.substr(0, end);
}

DosPath NormalizeDosName(std::string_view name, const DosPath& current) {
  DosPath result;
  NormalizeDosName(name, current, &result);
  return result;
}

void NormalizeDosName(std::string_view name, const DosPath& current, DosPath* result) {
  name = CutAtBlank(name);
  std::vector<std::string>& parts = result->components;
  // parts[0, count) is the path so far; the slots after it are kept for reuse.
  size_t count = 0;
  size_t i = 0;
  if (name.size() >= 2 && name[1] == ':') {
    result->drive = DosUpper(name[0]);
    i = 2;
  } else {
    result->drive = current.drive;
    if (name.empty() || !IsSeparator(name[0])) {
      count = current.components.size();
      if (parts.size() < count) parts.resize(count);
      for (size_t k = 0; k < count; ++k) parts[k].assign(current.components[k]);
    }
  }
  while (i < name.size()) {
    size_t end = i;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view component = name.substr(i, end - i);
    i = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (count > 0) --count;
      continue;
    }
    if (count == parts.size()) parts.emplace_back();
    // Copied and upper-cased in one pass.
    std::string& part = parts[count++];
    part.resize(component.size());
    for (size_t k = 0; k < component.size(); ++k) part[k] = DosUpper(component[k]);
  }
  parts.resize(count);
}

std::string FormatDosPath(const DosPath& path) {
  std::string text;
  if (path.drive != 0) {
    text.push_back(path.drive);
    text.push_back(':');
  }
  if (path.components.empty()) text.push_back('\\');
  for (const std::string& component : path.components) {
    text.push_back('\\');
    text.append(component);
  }
  return text;
}

std::string DosDirectoryText(const DosPath& path, size_t count, std::string_view name) {
  std::string text;
  if (path.drive != 0) {
    text.push_back(path.drive);
    text.push_back(':');
  }
  text.push_back('\\');
  for (size_t i = 0; i < count && i < path.components.size(); ++i) {
    text.append(path.components[i]).push_back('\\');
  }
  text.append(name);
  return text;
}

bool IsValidShortName(std::string_view name) {
  // One pass: every name of every directory read comes by here.
  size_t i = 0;
  while (i < name.size() && i <= kShortBaseWidth && IsShortNameChar(name[i])) ++i;
  if (i == 0 || i > kShortBaseWidth) return false;
  if (i == name.size()) return true;
  if (name[i] != '.') return false;
  size_t extension = name.size() - i - 1;
  if (extension == 0 || extension > kShortExtensionWidth) return false;
  for (++i; i < name.size(); ++i) {
    if (!IsShortNameChar(name[i])) return false;
  }
  return true;
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A loop, not find_first_of: that costs a memchr per character, and every
  // listed file's name comes by here.
  for (char c : name) {
    if (IsSeparator(c) || c == ':') return false;
  }
  return true;
}

ShortNameFields ToShortNameFields(std::string_view name) {
  ShortNameFields fields;
  size_t i = FillField(name, 0, fields, 0, kShortBaseWidth);
  // The extension ends at a second point, as a DOS name field does.
  FillField(name, i + 1, fields, kShortBaseWidth, kShortBaseWidth + kShortExtensionWidth);
  return fields;
}

PackedName PackName(std::string_view name) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), sizeof bytes));
  return PackedName{BigEndianWord(bytes), BigEndianWord(bytes + 8)};
}

std::string FieldsToName(const ShortNameFields& fields) {
  char name[kMaxShortName];
  size_t size = 0;
  for (size_t i = 0; i < kShortBaseWidth && fields[i] != ' '; ++i) name[size++] = fields[i];
  if (fields[kShortBaseWidth] != ' ') {
    name[size++] = '.';
    for (size_t i = kShortBaseWidth; i < fields.size() && fields[i] != ' '; ++i)
      name[size++] = fields[i];
  }
  return std::string(name, size);
}

bool HasWildcards(std::string_view pattern) {
  for (char c : pattern) {
    if (c == '*' || c == '?') return true;
  }
  return false;
}

bool MatchesFields(const ShortNameFields& pattern, const ShortNameFields& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

uint16_t DosDate(int year, int month, int day) {
  if (year < kFirstYear) return DosDate(kFirstYear, 1, 1);
  if (year > kLastYear) return DosDate(kLastYear, 12, 31);
  return static_cast<uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day);
}

uint16_t DosDateFromTime(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  tm local;
  if (localtime_r(&t, &local) == nullptr) {
    // Beyond what the calendar functions can hold: far outside the range.
    return unix_seconds < 0 ? DosDate(kFirstYear, 1, 1) : DosDate(kLastYear, 12, 31);
  }
  return DosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DecodedDate DecodeDosDate(uint8_t low, uint8_t high) {
  DecodedDate date;
  date.Year2 = (high >> 1) + 80;
  date.Month = (low >> 5) + 8 * (high & 1);
  date.Day = low & 31;
  return date;
}

}  // namespace vorn
