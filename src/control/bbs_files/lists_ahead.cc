/*
 * Builds the callback that names the list file for a directory index and gives an empty name where
 * no list may be made ahead.
 */
#include "control/bbs_files/lists_ahead.h"

#include <string>

#include "control/bbs_files/list_file_names.h"

namespace vorn {

DirectoriesAhead::ListAt NumberedListsAhead(const RunJournal* journal, std::string_view prefix) {
  // The prefix is copied because the callback may outlive the view; the journal is held by pointer
  // and must outlive the callback.
  return [journal, prefix = std::string(prefix)](size_t index) {
    std::string name;
    // Slots are numbered from 0, directories from 1.
    if (journal != nullptr && index > journal->slots_announced()) return name;
    name = ListFileName(prefix, index - 1);
    if (!IsUsableListFileName(name)) name.clear();
    return name;
  };
}

}  // namespace vorn
