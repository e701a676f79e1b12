#pragma once

// vorn --areas: what FILECFG.PRO in the current directory holds, one line
// an area, for the sysop at a terminal (a table that fits 80 columns) or for
// a script (--report: tab-separated lines, every value whole).
//
// The table: the area's number (its place in the file, from 1), its name,
// access level and group, its file directory and its list file. A value too
// wide for its column is cut where it tells least: a name at its end ("~"),
// a path in its middle ("D:\...\SUB\"). Each byte shows as its code page
// 437 glyph, so no byte of a damaged file acts on the terminal.
//
// The report lines:
//   #columns  number  area  level  group  file directory  list file
//   <one line per area, the columns above>
// Every byte that is not printable ASCII is written as \xHH; an empty text
// is "-".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/stored_areas.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

// The widest table line, in columns: one less than the terminal's 80, so a
// full line never wraps.
constexpr size_t kAreaTableWidth = 79;

// A heading and one line per area; none wider than kAreaTableWidth. `utf8`:
// the glyphs in UTF-8, else their ASCII stand-ins.
std::vector<std::string> AreaTableLines(const StoredAreas& stored, bool utf8);
// The "#columns" line and one line per area.
std::vector<std::string> AreaReportLines(const StoredAreas& stored);

// The note for bytes after the last whole record; empty when there are none.
std::string TrailingBytesNote(const StoredAreas& stored);

// Each line without its line end; false when it could not be written.
using WriteLine = std::function<bool(std::string_view line)>;

// The whole of --areas on `fs`: the table (or with `as_report` the report
// lines) through `write`, what is odd about the file in `notes`. Returns
// the exit status: 0; 1 when bytes after the last whole record were left
// out or the lines could not be written; the DOS error when FILECFG.PRO
// cannot be read (2 when it is missing).
int ListAreas(FileSystem& fs, bool as_report, bool utf8, const WriteLine& write, Notes& notes);

}  // namespace vorn
