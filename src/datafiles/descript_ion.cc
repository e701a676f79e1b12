#include "datafiles/descript_ion.h"

#include "datafiles/diz_text.h"
#include "datafiles/fields.h"
#include "datafiles/text_file.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A ^D ends a description: what follows belongs to other programs.
constexpr char kCtrlD = '\x04';
// Where a description ends: a ^D, or the end-of-data mark.
constexpr char kDescriptionEnds[] = {kCtrlD, kCtrlZ};
// After a ^D, the mark of a description of several lines.
constexpr char kMultiLineMark = '\xC2';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits one line (without its line end) into name and description; false
// when it describes nothing. *multi_line: the description is one of several
// lines.
bool SplitLine(std::string_view line, std::string_view* name, std::string_view* description,
               bool* multi_line) {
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
  *multi_line = end + 1 < line.size() && line[end] == kCtrlD && line[end + 1] == kMultiLineMark;
  while (end > start && IsBlank(line[end - 1])) --end;
  *description = line.substr(start, end - start);
  return !name->empty() && !description->empty();
}

void AppendLine(std::string_view line, std::string* text) {
  if (!text->empty()) text->push_back('\n');
  std::string plain = PlainText(line);
  text->append(TrimTrailingBlanks(plain));
}

// The description's text, its lines separated by LF, each without control
// bytes and trailing blanks; empty lines at its start and end dropped.
std::string DescriptionText(std::string_view description, bool multi_line) {
  std::string text;
  if (!multi_line) {
    AppendLine(description, &text);
    return text;
  }
  std::string line;
  for (size_t pos = 0; pos < description.size(); ++pos) {
    char c = description[pos];
    if (c == '\\' && pos + 1 < description.size()) {
      char next = description[pos + 1];
      if (next == 'n' || next == '\\') {
        ++pos;
        if (next == 'n') {
          AppendLine(line, &text);
          line.clear();
          continue;
        }
      }
    }
    line.push_back(c);
  }
  AppendLine(line, &text);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  text.erase(0, text.find_first_not_of('\n') == std::string::npos ? text.size()
                                                                  : text.find_first_not_of('\n'));
  return text;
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
    bool multi_line = false;
    if (SplitLine(line, &name, &description, &multi_line)) {
      std::string text = DescriptionText(description, multi_line);
      if (!text.empty()) result.by_name_.try_emplace(DosUpper(name), std::move(text));
    }
    pos = next;
  }
  return result;
}

const std::string* DescriptIon::Find(std::string_view name) const {
  auto it = by_name_.find(DosUpper(name));
  // The pointer leads into the map and is good only as long as this object lives.
  return it == by_name_.end() ? nullptr : &it->second;
}

}  // namespace vorn
