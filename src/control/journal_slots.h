#pragma once

// The slots of the run's journal: each directory has the slot of its
// position in the queue, announced in batches before it is visited with the
// ones queued after it, so the journal syncs once for many areas. What a
// directory turns out to be (no list, imported before) may leave its slot
// unused.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "control/skip_imported.h"
#include "datafiles/run_journal.h"
#include "scan/dir_queue.h"

namespace vorn {

// How many coming directories one batch announces: one sync for that many
// areas.
constexpr size_t kSlotsPerBatch = 512;

// The slots, by position from 1, that a batch announces before the directory
// at `position`: [first, last], none (first > last) when the journal knows
// that one already. `announced` is how many it knows, `queued` how many
// directories the queue holds, `numbered` how far names can go by number
// alone past the queue (0 where the names are not known ahead: the areas of
// --skip-imported take their records' names).
struct SlotRange {
  size_t first = 1;
  size_t last = 0;
};
SlotRange ComingSlots(size_t announced, size_t position, size_t queued, uint64_t numbered);

// Announces to `journal` the batch due before the directory at `position`:
// each slot named with the list its area opens, the record's list where
// FILECFG.PRO holds the directory already, else the numbered name of /N's
// `prefix`. kDosOk, or the error of writing the journal.
int16_t AnnounceComing(RunJournal& journal, size_t position, const DirQueue& queue,
                       std::string_view prefix, const SkipImported& imported);

}  // namespace vorn
