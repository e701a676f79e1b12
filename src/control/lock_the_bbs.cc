/*
 * Takes the lock that keeps two runs from importing into one BBS at the same time, and turns the
 * outcome into a status for the run. The locking itself comes in through the callables of
 * RunParts; decided here is whether to try once, to wait, or to go on without the lock. Only
 * kDosFileLocked stops the run. A real run that gets the lock still holds it on return, because
 * unlock_bbs is called for a dry run alone.
 */
#include "control/lock_the_bbs.h"

#include <string>

#include "datafiles/file_error_state.h"
#include "platform/dos/dos_error.h"

namespace vorn {

int LockTheBbs(RunParts& parts, const LongOptions& options) {
  // With no callable set there is no lock to take, and the run goes on as if it had it.
  if (!parts.lock_bbs) return 0;
  Notes& notes = parts.notes;
  // The first try does not wait, even with --wait, so that the note about waiting can be given
  // before the call that blocks.
  int16_t error = parts.lock_bbs(false);
  // This branch returns in every case, so --wait has no effect on a dry run. A lock it gets is
  // given back at once, and an error other than kDosFileLocked is passed over without a note.
  if (options.dry_run) {
    if (error == kDosOk && parts.unlock_bbs) parts.unlock_bbs();
    if (error != kDosFileLocked) return 0;
    notes.Note("another run is importing into this BBS: the directory of FILECFG.PRO is locked (" +
               DosErrorReason(error) + "); a real run now would end so too");
    return error;
  }
  if (error == kDosFileLocked && options.wait) {
    notes.Note("another run is importing into this BBS: waiting for it to end");
    error = parts.lock_bbs(true);
  }
  // Judges whichever try came last: a wait that ends in an error falls through to the same notes
  // as a first try that failed.
  if (error == kDosOk) return 0;
  std::string reason = DosErrorReason(error);
  if (error == kDosFileLocked) {
    notes.Note("another run is importing into this BBS: the directory of FILECFG.PRO is locked (" +
               reason +
               "); nothing was written: run again when it has ended, or give --wait to wait "
               "for it");
    return error;
  }
  notes.Note("the directory of FILECFG.PRO cannot be locked for the whole run (" + reason +
             "): going on with the lock of each file only, so another run at the same time "
             "could mix its areas with this one's");
  return 0;
}

}  // namespace vorn
