#pragma once

// The pass over the areas an earlier run made (--skip-imported): a directory
// that FILECFG.PRO holds already is passed over while its list is there,
// and an area whose record stands without its list (a run stopped in
// between) is completed under the record's list, with no second record.

#include <cstdint>
#include <map>
#include <set>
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
  // The areas the last run's journal marks whole are complete, whatever
  // their lists hold. kDosOk, or the error of reading the journal, noted.
  int16_t ReadWholeLists(FileSystem& fs, Notes& notes);

  // No directory stands in FILECFG.PRO: nothing is passed over.
  bool empty() const { return imported_.empty(); }
  // The list file FILECFG.PRO names for the directory `path` (trimmed, its
  // backslash at the end); empty when it holds no area of it.
  std::string_view ListFileOf(std::string_view path) const;

  // What becomes of the directory `path` (trimmed).
  struct Verdict {
    bool pass_over = false;
    // The area's record stands without its list: the list is written
    // under this name, the record's, and no record is appended.
    std::string_view record_list;
  };
  Verdict Visit(std::string_view path, FileSystem& fs, Notes& notes) const;

 private:
  // FileDir -> ListFile of the areas an earlier run made.
  std::map<std::string, std::string> imported_;
  // The lists of the areas the last run ended whole, upper-cased.
  std::set<std::string> whole_lists_;
};

}  // namespace vorn
