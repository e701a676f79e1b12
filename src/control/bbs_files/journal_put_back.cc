/*
 * Takes back what the run journal says was written, and tells of it through Notes. Each entry
 * point makes a plan first, PutBackUnfinishedRun and TakeBackOpenArea with PlanRecovery,
 * UndoLastRun with PlanUndo, and files change only when ApplyJournalPlan gets that plan.
 * PutBackUnfinishedRun and UndoLastRun share CarryOut, which turns the plan's verdict into notes
 * and a status. TakeBackOpenArea returns no status: a failure there is only noted.
 */
#include "control/bbs_files/journal_put_back.h"

#include <string>
#include <string_view>

#include "datafiles/file_error_state.h"
#include "datafiles/journal_recovery.h"
#include "datafiles/run_journal.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

std::string FromJournal() { return std::string(kRunJournalName) + ": "; }

// The way out of a journal that cannot be used.
std::string WayOut(const JournalPlan& plan, std::string_view refused) {
  // With an undamaged journal the advice depends on what was asked for, so the caller's words are
  // used; a damaged one gets the same advice either way.
  if (!plan.journal.damaged) return std::string(refused);
  return "nothing was changed: move " + std::string(kRunJournalName) +
         " aside (the run it was of is then not put back), or give --no-journal to import "
         "without reading it";
}

// Says what the plan finds and does, and does it, unless this is a dry run.
// What is taken back is told even under --quiet: files the sysop had are
// cut. 0, or the status the run stops with.
int CarryOut(FileSystem& fs, Notes& notes, bool dry_run, const JournalPlan& plan,
             std::string_view refused) {
  const std::string from = FromJournal();
  const bool changes = plan.verdict == JournalPlan::Verdict::kTakeBack && !dry_run;
  // The plan's lines come before the verdict is acted on, so the findings are read ahead of a
  // refusal or a failure.
  for (const std::string& line : plan.lines) {
    if (changes) {
      notes.NoteAlways(from + line);
    } else {
      notes.Note(from + line);
    }
  }
  // Refusal is tested ahead of the dry run, so a dry run also stops with kDosAccessDenied where
  // the real one would.
  if (plan.verdict == JournalPlan::Verdict::kRefused) {
    notes.Note(from + WayOut(plan, refused));
    return kDosAccessDenied;
  }
  if (plan.verdict == JournalPlan::Verdict::kNothing) return 0;
  if (dry_run) {
    notes.Note(from + "a dry run changes nothing: a run without --dry-run does that first");
    return 0;
  }
  // An error becomes the status as it is, and the caller sees any value but 0 as a reason to stop.
  if (int16_t error = ApplyJournalPlan(fs, plan); error != kDosOk) {
    notes.Note(from + "putting the files back failed (" + DosErrorReason(error) +
               "): nothing else was written, and the next run goes on from where this stopped");
    return error;
  }
  return 0;
}

// A plan that could not be made, for a read that failed.
void CouldNotRead(Notes& notes, const JournalPlan& plan, int16_t error, std::string_view what) {
  // An empty plan.unread is taken to mean the journal itself. Only then is moving it aside
  // offered, since that would not help with another file that cannot be read.
  const bool journal = plan.unread.empty() || plan.unread == kRunJournalName;
  const std::string file = journal ? std::string(kRunJournalName) : plan.unread;
  notes.Note(file + " could not be read (" + DosErrorReason(error) + ") to see what " +
             std::string(kRunJournalName) + " would take back: " + std::string(what) +
             (journal ? "; move it aside, or give --no-journal to run without it" : ""));
}

}  // namespace

int PutBackUnfinishedRun(FileSystem& fs, Notes& notes, bool dry_run) {
  JournalPlan plan;
  // After an error the plan is used only to name the file that could not be read; its verdict is
  // not looked at.
  if (int16_t error = PlanRecovery(fs, &plan); error != kDosOk) {
    CouldNotRead(notes, plan, error, "nothing was written");
    return error;
  }
  return CarryOut(fs, notes, dry_run, plan,
                  "nothing was written: put those files back as the last run left them, or "
                  "remove " +
                      std::string(kRunJournalName) + " to import over them as they are");
}

int UndoLastRun(FileSystem& fs, Notes& notes, bool dry_run) {
  JournalPlan plan;
  if (int16_t error = PlanUndo(fs, &plan); error != kDosOk) {
    CouldNotRead(notes, plan, error, "nothing was taken back");
    return error;
  }
  // back() needs at least one line, so PlanUndo must leave one in the plan when it finds no
  // journal.
  if (plan.verdict == JournalPlan::Verdict::kNothing && !plan.journal.present) {
    // Where it looked: run elsewhere, an undo finds no journal.
    std::string host;
    std::string dos;
    fs.WorkingDirectory(&host, &dos);
    if (!host.empty()) plan.lines.back() += " in " + host;
  }
  if (int status = CarryOut(fs, notes, dry_run, plan,
                            "the last run can be taken back only while FILECFG.PRO and "
                            "its lists still end with what it wrote");
      status != 0) {
    return status;
  }
  // CarryOut also gives 0 when there was nothing to do and after a dry run, so the verdict and the
  // flag are tested again before success is told.
  if (plan.verdict == JournalPlan::Verdict::kTakeBack && !dry_run) {
    notes.NoteAlways("the last run is taken back");
  }
  return 0;
}

void TakeBackOpenArea(FileSystem& fs, Notes& notes) {
  const std::string from = FromJournal();
  JournalPlan plan;
  int16_t error = PlanRecovery(fs, &plan);
  // The result of applying goes into the same variable, so a failed plan and a failed apply share
  // the report below.
  if (error == kDosOk && plan.verdict == JournalPlan::Verdict::kTakeBack) {
    error = ApplyJournalPlan(fs, plan);
  }
  // This is also reached without an error, when the plan refuses or finds nothing to take back;
  // the note then gives no reason in brackets.
  if (error != kDosOk || plan.verdict != JournalPlan::Verdict::kTakeBack) {
    for (const std::string& line : plan.lines) notes.Note(from + line);
    notes.Note(from + "the area being written could not be taken back" +
               (error != kDosOk ? " (" + DosErrorReason(error) + ")" : std::string()) +
               ": the next run puts it back first");
    return;
  }
  // These actions are told after they were carried out, whereas CarryOut tells its lines
  // beforehand.
  for (const JournalAction& action : plan.actions) {
    notes.Note(
        from + "the area being written is taken back: " + action.name +
        (action.remove ? " removed" : " cut back to " + std::to_string(action.cut_to) + " bytes"));
  }
}

}  // namespace vorn
