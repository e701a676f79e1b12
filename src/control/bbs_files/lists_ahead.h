#pragma once

// Which BBS lists the read-ahead's workers may make before the run comes to
// their directories (DirectoriesAhead::MakeListsAhead).

#include <string_view>

#include "datafiles/run_journal.h"
#include "platform/readahead/directories_ahead.h"

namespace vorn {

// The numbered list of /N's `prefix` for each directory whose slot
// `journal` announced (every one without a journal): a list is made only
// once the journal can put it back. None where the name is not one a run
// can write.
DirectoriesAhead::ListAt NumberedListsAhead(const RunJournal* journal, std::string_view prefix);

}  // namespace vorn
