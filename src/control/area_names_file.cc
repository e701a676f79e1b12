/*
 * Parses the text of an area names file into a map from DOS path to name. ParseAreaNamesFile first
 * looks for a "path:" line: a single one makes the whole file an index for ReadPathBlocks, and
 * without one each line that is not blank must pass SplitNameLine. Both ways insert with
 * try_emplace, which leaves an earlier name for the same path in place. Both build their keys with
 * AreaPathKey, and a lookup must do the same to find them.
 */
#include "control/area_names_file.h"

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr std::string_view kPathMark = "PATH:";
constexpr std::string_view kDirectoryMark = "<DIR>";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only the text is folded to upper case, so the word must be given in upper case.
bool StartsWithWord(std::string_view text, std::string_view upper_word) {
  return text.size() >= upper_word.size() &&
         DosUpper(text.substr(0, upper_word.size())) == upper_word;
}

// The file's lines, each without its line end.
template <typename Visit>
void EachLine(std::string_view bytes, Visit visit) {
  size_t number = 0;
  // Lines are numbered from 1 with blank ones counted, so a number in a message is the line's
  // place in the file. A last line without a line end is visited too.
  for (size_t pos = 0; pos < bytes.size();) {
    size_t lf = bytes.find('\n', pos);
    size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
    std::string_view line = bytes.substr(pos, next - pos);
    pos = next;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(++number, line)) return;
  }
}

bool IsPathLine(std::string_view line) { return StartsWithWord(Trimmed(line), kPathMark); }

// A rule of dashes or equals signs between an index's blocks.
bool IsRule(std::string_view line) {
  return !line.empty() && line.find_first_not_of("-= ") == std::string_view::npos;
}

void ReadPathBlocks(std::string_view bytes, std::map<std::string, std::string>* names) {
  // The title is a view into bytes and holds only the line directly above. A blank line or a rule
  // empties it, and so does a path line, so that two path lines in a row do not share one title.
  std::string_view title;
  EachLine(bytes, [&](size_t, std::string_view line) {
    std::string_view text = Trimmed(line);
    if (IsPathLine(text)) {
      std::string_view path = Trimmed(text.substr(kPathMark.size()));
      if (!path.empty() && !title.empty()) {
        names->try_emplace(AreaPathKey(path), PrintableName(title));
      }
      title = {};
    } else {
      title = IsRule(text) ? std::string_view() : text;
    }
    return true;
  });
}

// A path, blanks or a TAB, an optional <DIR>, the name; false when the line
// is not that.
bool SplitNameLine(std::string_view line, std::string_view* path, std::string_view* name) {
  // A TAB is looked for first, so a path that holds blanks can be given when a TAB ends it. A line
  // that begins with the separator yields an empty path and is refused.
  size_t end = line.find('\t');
  if (end == std::string_view::npos) end = line.find(' ');
  if (end == std::string_view::npos) return false;
  *path = Trimmed(line.substr(0, end));
  std::string_view rest = Trimmed(line.substr(end + 1));
  // "docs <DIR>" with nothing after it leaves an empty name, which is refused.
  if (StartsWithWord(rest, kDirectoryMark)) rest = Trimmed(rest.substr(kDirectoryMark.size()));
  *name = rest;
  return !path->empty() && !name->empty();
}

}  // namespace

// "dos/utils" and "DOS\UTILS\" both give "DOS\UTILS\"; an empty path gives a single backslash.
std::string AreaPathKey(std::string_view path) {
  std::string key = DosUpper(path);
  for (char& c : key) {
    if (c == '/') c = '\\';
  }
  if (key.empty() || key.back() != '\\') key.push_back('\\');
  return key;
}

std::string PrintableName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the cast, a signed char from 0x80 up would be negative, and accented or line-drawing
    // characters would turn into blanks.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return out;
}

bool ParseAreaNamesFile(std::string_view bytes, std::string_view file_name,
                        std::map<std::string, std::string>* names, std::string* problem) {
  names->clear();
  bool index = false;
  // The visitor returns the opposite of what it stores, so the scan ends at the first path line
  // with index true.
  EachLine(bytes, [&](size_t, std::string_view line) { return !(index = IsPathLine(line)); });
  if (index) {
    ReadPathBlocks(bytes, names);
    return true;
  }
  bool ok = true;
  EachLine(bytes, [&](size_t number, std::string_view line) {
    if (Trimmed(line).empty()) return true;
    std::string_view path;
    std::string_view name;
    if (!SplitNameLine(line, &path, &name)) {
      *problem = "line " + std::to_string(number) + " of the area names file " +
                 std::string(file_name) +
                 " is not a DOS path, blanks or a TAB and a name: nothing was written";
      // EachLine returns nothing, so the failure is carried out in ok. Names from the lines before
      // the bad one stay in the map.
      ok = false;
      return false;
    }
    names->try_emplace(AreaPathKey(path), PrintableName(name));
    return true;
  });
  return ok;
}

}  // namespace vorn
