#include "platform/media/cue_sheet.h"

#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/quoted_words.h"

namespace vorn {
namespace {

// Whether `name`, taken from the cue sheet's directory, names something in
// it or below it: not an absolute path, and no ".." that climbs above it.
bool StaysInSheetDirectory(std::string_view name) {
  if (name.starts_with('/')) return false;
  size_t depth = 0;
  while (!name.empty()) {
    size_t slash = name.find('/');
    std::string_view component = name.substr(0, slash);
    name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
    if (component == "..") {
      if (depth == 0) return false;
      --depth;
    } else if (!component.empty() && component != ".") {
      ++depth;
    }
  }
  return true;
}

}  // namespace

bool ParseCueSheet(std::string_view text, CueSheet* sheet, std::string* why) {
  *sheet = {};
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::vector<std::string> words = QuotedWords(line);
    if (words.empty()) continue;
    std::string keyword = DosUpper(words[0]);
    if (keyword == "FILE" && words.size() >= 2 && sheet->file.empty()) {
      // A sheet is a file from anywhere: what it names is read only in its
      // own directory, as a CD's list names only files beside it.
      if (!StaysInSheetDirectory(words[1])) {
        *why = "the file it names lies outside its directory: " + words[1];
        return false;
      }
      sheet->file = words[1];
    } else if (keyword == "TRACK" && words.size() >= 3) {
      if (sheet->file.empty()) break;
      std::string mode = DosUpper(words[2]);
      if (mode == "MODE1/2048") {
        sheet->sector_size = 2048;
      } else if (mode == "MODE2/2336") {
        sheet->sector_size = 2336;
      } else if (mode == "MODE1/2352" || mode == "MODE2/2352") {
        sheet->sector_size = 2352;
      } else {
        *why = "its first track is no data track (" + words[2] + ")";
        return false;
      }
      return true;
    }
  }
  *why = "it is no cue sheet naming a file and its first track";
  return false;
}

}  // namespace vorn
