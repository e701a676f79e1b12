#include "datafiles/descript_ion.h"

#include "datafiles/text_file.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A ^D ends a description: what follows belongs to other programs.
constexpr char kCtrlD = '\x04';
// Where a description ends: a ^D, or the end-of-data mark.
constexpr char kDescriptionEnds[] = {kCtrlD, kCtrlZ};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits one line (without its line end) into name and description; false
// when it describes nothing.
bool SplitLine(std::string_view line, std::string_view* name, std::string_view* description) {
  size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t name_end;
  if (pos < line.size() && line[pos] == '"') {
    size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) return false;
    *name = line.substr(pos + 1, close - pos - 1);
    name_end = close + 1;
    if (name_end < line.size() && !IsBlank(line[name_end])) return false;
  } else {
    name_end = pos;
    while (name_end < line.size() && !IsBlank(line[name_end])) ++name_end;
    *name = line.substr(pos, name_end - pos);
  }
  size_t start = name_end;
  while (start < line.size() && IsBlank(line[start])) ++start;
  size_t end = line.find_first_of(std::string_view(kDescriptionEnds, 2), start);
  if (end == std::string_view::npos) end = line.size();
  while (end > start && IsBlank(line[end - 1])) --end;
  *description = line.substr(start, end - start);
  return !name->empty() && !description->empty();
}

}  // namespace

DescriptIon DescriptIon::Parse(std::string_view bytes) {
  DescriptIon result;
  size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != kCtrlZ) {
    size_t lf = bytes.find('\n', pos);
    size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    std::string_view line = bytes.substr(pos, next - pos);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view name;
    std::string_view description;
    if (SplitLine(line, &name, &description)) {
      result.by_name_.try_emplace(DosUpper(name), description);
    }
    pos = next;
  }
  return result;
}

const std::string* DescriptIon::Find(std::string_view name) const {
  auto it = by_name_.find(DosUpper(name));
  return it == by_name_.end() ? nullptr : &it->second;
}

}  // namespace vorn
