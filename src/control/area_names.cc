#include "control/area_names.h"

#include <memory>

#include "datafiles/fields.h"
#include "import/file_descriptions.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/host/whole_host_file.h"

namespace vorn {
namespace {

constexpr std::string_view kFileKind = "file:";
// A names file is a small text: one line per area.
constexpr size_t kMaxNamesFile = 16 * 1024 * 1024;

// The key of a DOS directory path: upper case, backslashes, one at the end.
std::string PathKey(std::string_view path) {
  std::string key = DosUpper(path);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  if (key.empty() || key.back() != '\\') key.push_back('\\');
  return key;
}

// Control codes would reach the BBS's screen: each becomes a blank.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return out;
}

}  // namespace

bool ParseAreaNamesFile(std::string_view bytes, std::string_view file_name,
                        std::map<std::string, std::string>* names, std::string* problem) {
  names->clear();
  size_t number = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t lf = bytes.find('\n', pos);
    size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    std::string_view line = bytes.substr(pos, next - pos);
    pos = next;
    ++number;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimTrailingBlanks(line).empty()) continue;
    size_t tab = line.find('\t');
    std::string_view path = tab == std::string_view::npos ? line : line.substr(0, tab);
    std::string_view name = tab == std::string_view::npos
                                ? std::string_view()
                                : TrimTrailingBlanks(line.substr(tab + 1));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (tab == std::string_view::npos || TrimTrailingBlanks(path).empty() || name.empty()) {
      *problem = "line " + std::to_string(number) + " of the area names file " +
                 std::string(file_name) +
                 " is not a DOS path, a TAB and a name: nothing was written";
      return false;
    }
    names->try_emplace(PathKey(TrimTrailingBlanks(path)), Printable(name));
  }
  return true;
}

bool ReadAreaNameRule(std::string_view value, AreaNameRule* rule, std::string* problem) {
  *rule = AreaNameRule();
  if (value.empty() || value == "name") return true;
  if (value == "path") {
    rule->kind = AreaNameRule::Kind::kPath;
    return true;
  }
  if (value == "described") {
    rule->kind = AreaNameRule::Kind::kDescribed;
    return true;
  }
  if (value.starts_with(kFileKind) && value.size() > kFileKind.size()) {
    rule->kind = AreaNameRule::Kind::kFile;
    std::string path(value.substr(kFileKind.size()));
    std::string bytes;
    std::string why;
    if (!ReadWholeHostFile(path, kMaxNamesFile, &bytes, &why)) {
      *problem =
          "the area names file " + path + " cannot be read (" + why + "): nothing was written";
      return false;
    }
    return ParseAreaNamesFile(bytes, path, &rule->names, problem);
  }
  *problem = "--area-names takes name, path, described or file:FILE, not " + std::string(value);
  return false;
}

std::string_view AreaNamer::NameFor(std::string_view dir_name, std::string_view path) {
  name_.clear();
  switch (rule_.kind) {
    case AreaNameRule::Kind::kName:
      return {};
    case AreaNameRule::Kind::kPath: {
      std::string_view below = path;
      if (below.starts_with(start_)) below.remove_prefix(start_.size());
      if (!below.empty() && below.back() == '\\') below.remove_suffix(1);
      name_.assign(below);
      break;
    }
    case AreaNameRule::Kind::kDescribed: {
      std::string_view parent = path.substr(0, path.size() - 1);
      parent = parent.substr(0, parent.find_last_of('\\') + 1);
      if (const std::string* found = ParentDescriptIon(parent).Find(dir_name)) {
        // Of a description of several lines, the first.
        name_ = Printable(found->substr(0, found->find('\n')));
        name_.resize(TrimTrailingBlanks(name_).size());
      }
      break;
    }
    case AreaNameRule::Kind::kFile: {
      std::string key = PathKey(path);
      auto found = rule_.names.find(key);
      if (found == rule_.names.end() && key.starts_with(start_key_)) {
        found = rule_.names.find(key.substr(start_key_.size()));
      }
      if (found != rule_.names.end()) name_ = found->second;
      break;
    }
  }
  if (name_.size() > kMaxAreaName) {
    notes_.Note("the area name of " + std::string(path) + " is cut to " +
                std::to_string(kMaxAreaName) + " characters: " + name_);
    name_.resize(kMaxAreaName);
  }
  return name_;
}

void AreaNamer::SetStart(std::string_view start) {
  start_.assign(start);
  start_key_ = PathKey(start);
}

const DescriptIon& AreaNamer::ParentDescriptIon(std::string_view parent) {
  if (parent_read_ && parent == parent_) return parent_descriptions_;
  parent_.assign(parent);
  parent_read_ = true;
  // One that cannot be read names nothing: the directories keep their names.
  (void)ReadDescriptIonOf(fs_, parent_, &parent_descriptions_);
  return parent_descriptions_;
}

}  // namespace vorn
