#pragma once

#include <cstddef>

#include "import/process_directory.h"
#include "scan/directory_tree.h"

namespace vorn {

// What a run did and left out, summed over its directories.
struct RunTotals {
  size_t areas_made = 0;
  size_t directories_without_list = 0;
  size_t list_name_too_long = 0;  // directories whose list file path does not fit
  size_t entries_written = 0;
  size_t files_not_found = 0;
  size_t lists_read_failed = 0;  // CD lists that could not be read to their end
  LeftOutDirectories left_out;   // by the tree's limits

  void Add(const AreaOutcome& outcome) {
    switch (outcome.area) {
      case AreaOutcome::Area::kMade:
        ++areas_made;
        break;
      case AreaOutcome::Area::kNoList:
        ++directories_without_list;
        break;
      case AreaOutcome::Area::kListNameTooLong:
        ++list_name_too_long;
        break;
    }
    entries_written += outcome.entries_written;
    files_not_found += outcome.files_not_found;
    if (outcome.list_read_failed) ++lists_read_failed;
  }
};

}  // namespace vorn
