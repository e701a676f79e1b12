#include "platform/dos_name.h"

#include <time.h>

#include <cstring>

namespace vorn {
namespace {

constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 3;
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsShortNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool IsValidField(std::string_view field, size_t width) {
  if (field.empty() || field.size() > width) return false;
  for (char c : field) {
    if (!IsShortNameChar(c)) return false;
  }
  return true;
}

// Fills fields[begin, end) from `text` up to the next point; returns the
// position after what it consumed (the point itself is left).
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
  return i;
}

}  // namespace

char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string DosUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = DosUpper(c);
  return result;
}

std::string_view CutAtBlank(std::string_view name) {
  size_t end = 0;
  while (end < name.size() && name[end] != ' ' && name[end] != '\0') ++end;
  return name.substr(0, end);
}

DosPath NormalizeDosName(std::string_view name, const DosPath& current) {
  name = CutAtBlank(name);
  DosPath result;
  size_t i = 0;
  if (name.size() >= 2 && name[1] == ':') {
    result.drive = DosUpper(name[0]);
    i = 2;
  } else if (!name.empty() && IsSeparator(name[0])) {
    result.drive = current.drive;
  } else {
    result = current;
  }
  while (i < name.size()) {
    size_t end = i;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view component = name.substr(i, end - i);
    i = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!result.components.empty()) result.components.pop_back();
      continue;
    }
    result.components.push_back(DosUpper(component));
  }
  return result;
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

bool IsValidShortName(std::string_view name) {
  size_t point = name.find('.');
  if (point == std::string_view::npos) return IsValidField(name, kBaseWidth);
  return IsValidField(name.substr(0, point), kBaseWidth) &&
         IsValidField(name.substr(point + 1), kExtensionWidth);
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

ShortNameFields ToShortNameFields(std::string_view name) {
  ShortNameFields fields;
  fields.fill(' ');
  size_t i = FillField(name, 0, fields, 0, kBaseWidth);
  // The extension ends at a second point, as a DOS name field does.
  if (i < name.size()) FillField(name, i + 1, fields, kBaseWidth, kBaseWidth + kExtensionWidth);
  return fields;
}

std::string FieldsToName(const ShortNameFields& fields) {
  std::string name;
  for (size_t i = 0; i < kBaseWidth && fields[i] != ' '; ++i) name.push_back(fields[i]);
  if (fields[kBaseWidth] != ' ') {
    name.push_back('.');
    for (size_t i = kBaseWidth; i < fields.size() && fields[i] != ' '; ++i) {
      name.push_back(fields[i]);
    }
  }
  return name;
}

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesFields(const ShortNameFields& pattern, const ShortNameFields& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  return MatchesFields(ToShortNameFields(pattern), ToShortNameFields(name));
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

}  // namespace vorn
