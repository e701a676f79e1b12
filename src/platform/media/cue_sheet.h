#pragma once

// The part of a CD image's cue sheet that an image drive needs: the file
// that holds the first track, and how that track's sectors are laid out.
//
//   FILE "disc 1.bin" BINARY        the name quoted when it holds blanks
//     TRACK 01 MODE1/2352           MODE1/2048, MODE1/2352, MODE2/2336,
//       INDEX 01 00:00:00           MODE2/2352 hold data; AUDIO does not
//
// Keywords in any case; other lines (REM, TITLE, PREGAP, ...) are passed by.
// The file is one in the sheet's directory or below it: an absolute path, or
// one whose ".." leads out of that directory, is refused.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

struct CueSheet {
  std::string file;          // as written: relative to the cue sheet's directory
  uint32_t sector_size = 0;  // bytes of one sector in the file: 2048, 2336 or 2352
};

// False and *why when the sheet names no file, or one outside its directory,
// or its first track is no data track.
bool ParseCueSheet(std::string_view text, CueSheet* sheet, std::string* why);

}  // namespace vorn
