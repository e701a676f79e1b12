#pragma once

// The areas that FILECFG.PRO holds already, for a run that passes over what
// an earlier run imported (--skip-imported).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

// FileDir -> ListFile of every whole record, FileDir upper-cased (the DOS
// path of the area's directory, ending in a backslash). Read without a lock:
// the BBS may hold the file meanwhile. Returns the DOS error of the open or a
// read.
int16_t ReadImportedAreas(FileSystem& fs, std::map<std::string, std::string>* areas);

// What a run needs to know of FILECFG.PRO before it appends: its length, and
// the two paths of every whole record.
struct AreaConfigContents {
  uint64_t size = 0;
  // FileDir (upper-cased) and ListFile, in record order.
  std::vector<std::pair<std::string, std::string>> areas;
  // The AreaName of each, in the same order.
  std::vector<std::string> names;
};

// Reads FILECFG.PRO as ReadImportedAreas does.
int16_t ReadAreaConfig(FileSystem& fs, AreaConfigContents* contents);
// The map ReadImportedAreas gives, from contents read already: the first
// record of a directory names its list.
void ImportedAreasOf(const AreaConfigContents& contents, std::map<std::string, std::string>* areas);

}  // namespace vorn
