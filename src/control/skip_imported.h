#pragma once

// The pass over the areas an earlier run made (--skip-imported): a directory
// that FILECFG.PRO holds already is passed over while its list holds
// lines, and an area whose record stands with its list missing or empty (a
// run stopped in between, a damaged disc read before) gets its list written
// under the record's list file name, with no second record.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "datafiles/imported_areas.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

class SkipImported {
 public:
  // The areas FILECFG.PRO holds, as the checks read it.
  void TakeAreas(const AreaConfigContents& config) { ImportedAreasOf(config, &imported_); }
  // No directory stands in FILECFG.PRO: nothing is passed over.
  bool empty() const { return imported_.empty(); }
  // The list file FILECFG.PRO names for the directory `path` (trimmed, its
  // backslash at the end); empty when it holds no area of it.
  std::string_view ListFileOf(std::string_view path) const;

  // What becomes of the directory `path` (trimmed).
  struct Verdict {
    bool pass_over = false;
    // The area's record stands with its list missing or empty: the list
    // is written under this name, the record's, and no record is appended.
    std::string_view record_list;
  };
  Verdict Visit(std::string_view path, FileSystem& fs, Notes& notes) const;

 private:
  // FileDir -> ListFile of the areas an earlier run made.
  std::map<std::string, std::string> imported_;
};

}  // namespace vorn
