/*
 * Takes from a cue sheet the first file name and the sector size of the first track after it, then
 * stops; later tracks are not looked at. On false, `why` holds the reason, and the sheet may
 * already hold the file name.
 */
#include "platform/cue_sheet.h"

#include <vector>

#include "platform/dos_name.h"
#include "platform/quoted_words.h"

namespace vorn {

bool ParseCueSheet(std::string_view text, CueSheet* sheet, std::string* why) {
  *sheet = {};
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    // Removes one character of the line end; after a CR the LF leaves an empty line, skipped for
    // having no words.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::vector<std::string> words = QuotedWords(line);
    if (words.empty()) continue;
    std::string keyword = DosUpper(words[0]);
    if (keyword == "FILE" && words.size() >= 2 && sheet->file.empty()) {
      sheet->file = words[1];
    } else if (keyword == "TRACK" && words.size() >= 3) {
      // A track before any file name belongs to nothing, so the sheet is refused.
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
