#pragma once

// Putting the BBS back by the run journal (datafiles/run_journal.h): before a
// run, an earlier run that did not end is taken back to its whole areas, and
// an undo that did not end is finished; on request the last run is undone.
//
// A plan is made first, from the journal and the files as they are, and
// changes nothing: --dry-run shows it. Applying it cuts the lists first and
// FILECFG.PRO last (so a kill in between leaves what the next plan needs to
// see), syncs each file it changed, and only then adds the journal's End:
// killed or cut off at any point, the next run makes the same plan again
// from what it finds and ends where this one would have.
//
// The rules of taking back:
// - An area whose Done is in the journal and whose record and list hold
//   what it says is whole and stays, and so do the areas before it. A
//   list the BBS added lines to since still holds ours before them.
// - From the first area that is not whole on: each list goes back to how
//   its batch found it (cut to its old data end and its ^Z run put back;
//   one the run made is removed), and FILECFG.PRO is cut to the end of the
//   last whole area's record. The bytes cut there must be the records the
//   journal describes (or one torn short); past the journal's last mark,
//   records that name the last batch's lists in order (a power cut may lose
//   marks the disk kept the writes of).
// - Every list of the last batch that differs from how the batch found it
//   goes back too, named by a mark or a record or not: a power cut may keep
//   a list's write while it loses the Begin before it and the record.
// - Anything else found (a file longer than the journal explains, bytes
//   that differ from the journal's CRCs, a list shorter than before the
//   run) is another program's change: nothing is cut, and the plan says
//   what was found.
//
// A damaged journal (datafiles/journal_format.h) takes nothing back: the
// plan refuses.
//
// An undo takes back every area of the run (those a recovery kept, and
// those of the runs that completed it), when
// FILECFG.PRO still ends with the run's records and each list with the
// run's lines; otherwise it refuses and changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/run_journal.h"
#include "platform/dos/file_system.h"

namespace vorn {

// One file put back: cut to `cut_to` and filled with ^Z bytes up to
// `pad_to` (the run of ^Z that ended it before), or removed.
struct JournalAction {
  std::string name;
  bool remove = false;
  uint64_t cut_to = 0;
  uint64_t pad_to = 0;
  uint64_t length_now = 0;  // for the words
};

struct JournalPlan {
  enum class Verdict {
    kNothing,   // no journal, or nothing left to do
    kTakeBack,  // `actions` (possibly none) and then the journal's End
    kRefused,   // the files are not as the journal says: nothing is done
  };
  Verdict verdict = Verdict::kNothing;
  std::vector<JournalAction> actions;
  // What was found and what is (or would be) done, one line each, for the
  // notes or for --dry-run.
  std::vector<std::string> lines;

  // What the journal is to say once the actions are done.
  bool undo = false;  // an undo: an Undo entry goes before the first cut
  JournalEnd end = JournalEnd::kNone;
  uint32_t kept = 0;
  RunJournalContents journal;
  // With the error of a plan that could not be made: the file whose read
  // failed.
  std::string unread;
};

// Before a run: what it takes to put back a run or an undo that did not end.
// The DOS error of a read that failed, else kDosOk with *plan made.
int16_t PlanRecovery(FileSystem& fs, JournalPlan* plan);
// --undo: what it takes to undo the last run (which must have ended, or been
// put back by PlanRecovery's plan first).
int16_t PlanUndo(FileSystem& fs, JournalPlan* plan);
// Does a kTakeBack plan; nothing for the others. The DOS error of the first
// change that failed (the journal then still says what is left to do).
int16_t ApplyJournalPlan(FileSystem& fs, const JournalPlan& plan);

}  // namespace vorn
