#pragma once

// The areas that FILECFG.PRO holds already, for a run that passes over what
// an earlier run imported (--skip-imported).

#include <cstdint>
#include <map>
#include <string>

#include "platform/file_system.h"

namespace vorn {

// FileDir -> ListFile of every whole record, FileDir upper-cased (the DOS
// path of the area's directory, ending in a backslash). Read without a lock:
// the BBS may hold the file meanwhile. Returns the DOS error of the open or a
// read.
int16_t ReadImportedAreas(FileSystem& fs, std::map<std::string, std::string>* areas);

}  // namespace vorn
