#pragma once

// What the run's journal puts back, said on standard error as it is done:
// a run that did not end, before anything else is written; the last run, for
// --undo; and the area being written when a run ends early. A dry run says
// what would be done and changes nothing.

#include <cstdint>

#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

// A run that did not end (killed, a power cut, a full disk) is put back to
// its whole areas: FILECFG.PRO then holds no record whose list is half
// written, and --skip-imported goes on from there. 0, or the status the run
// stops with.
int PutBackUnfinishedRun(FileSystem& fs, Notes& notes, bool dry_run);

// --undo: the last run is taken back while FILECFG.PRO and its lists still
// end with what it wrote. 0, or the status the run stops with.
int UndoLastRun(FileSystem& fs, Notes& notes, bool dry_run);

// The area being written when the run ended early, its files closed and
// the journal's area left unfinished, is taken back, its record too. Where
// that fails the journal stays unfinished, and the next run puts it back
// first.
void TakeBackOpenArea(FileSystem& fs, Notes& notes);

}  // namespace vorn
