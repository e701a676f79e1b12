#pragma once

// vorn --check-areas: whether every area of FILECFG.PRO still stands where
// its record points, through the drive mappings of today: its file
// directory is there; its list file is there and holds a line; no other
// area has the same list file (the BBS would show the one list for both).
// The paths come from a file that may be damaged or made to harm: they are
// only ever looked up and read through the file system, as DOS paths of the
// mapped drives, and nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/stored_areas.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

struct AreaCheckResult {
  uint64_t failing = 0;  // areas that do not hold
  // One line for each of them: the area and everything wrong with it.
  std::vector<std::string> lines;
};

// Checks the areas `stored` holds on `fs`.
AreaCheckResult CheckStoredAreas(FileSystem& fs, const StoredAreas& stored);

// The whole of --check-areas on `fs`: FILECFG.PRO read, every area checked,
// each that fails told in `notes` with why, and unless `quiet` a last line
// that says how many were checked. Returns the exit status: 0 when every
// area holds; 1 when one does not, or bytes after the last whole record
// were left out; the DOS error when FILECFG.PRO cannot be read (2 when it
// is missing).
int CheckAreas(FileSystem& fs, bool quiet, Notes& notes);

}  // namespace vorn
