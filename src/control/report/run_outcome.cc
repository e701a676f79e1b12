/*
 * Decides what a finished run says on standard error and writes it. Notes are either written at
 * once or held until WriteNotesAndSummary knows how the run ended. A failure or lost entries
 * override --quiet, while a smooth run may stay silent. The summary's text comes from
 * SummaryLines, and the report file is asked whether its writes failed.
 */
#include "control/report/run_outcome.h"

#include "control/report/report_file.h"
#include "platform/host_files/host_error.h"
#include "ui/diagnostics.h"

namespace vorn {
namespace {

bool ReportFailed(const RunOutcome& outcome) {
  // The file is null when the run keeps no report, which is no failure.
  return outcome.file != nullptr && outcome.file->failed();
}

bool Failed(const RunOutcome& outcome) {
  return !outcome.completed || outcome.status != 0 || outcome.counts.LeftSomethingOut() ||
         ReportFailed(outcome);
}

// What a run tells even under --quiet and without a terminal.
bool Told(const RunOutcome& outcome) { return Failed(outcome) || outcome.counts.LeftEntriesOut(); }

}  // namespace

void RunNotes::Note(std::string_view line) {
  // Held notes count too, so WantsSummary hears of them before they are written or dropped.
  ++count_;
  // Diagnose escapes what cannot be shown, held lines too.
  if (hold_) {
    held_.emplace_back(line);
  } else {
    Diagnose(line);
  }
}

void RunNotes::NoteAlways(std::string_view line) {
  ++count_;
  // Skips the hold, so such a line can appear ahead of notes made earlier.
  Diagnose(line);
}

void RunNotes::Release(bool write) {
  if (write) {
    for (const std::string& line : held_) Diagnose(line);
  }
  // Cleared in both cases, so a second call cannot write a line again.
  held_.clear();
}

bool WantsSummary(const RunOutcome& outcome, const SummarySettings& settings, size_t notes) {
  // Before the checks have passed nothing was made: the message says it all.
  if (!outcome.checked) return false;
  // Comes before the test of `quiet`: a dry run, a failure or lost entries are told regardless.
  if (settings.dry_run || Told(outcome)) return true;
  if (settings.quiet) return false;
  // It says where the report is.
  if (outcome.file != nullptr) return true;
  return settings.error_is_terminal || notes != 0 || outcome.counts.lists_appended != 0;
}

std::string JoinedSummary(const RunOutcome& outcome, bool dry_run) {
  if (!outcome.checked) return "";
  std::string joined;
  for (const std::string& line : SummaryLines(outcome.counts, dry_run)) {
    if (!joined.empty()) joined += "; ";
    joined += line;
  }
  return joined;
}

void WriteNotesAndSummary(const RunOutcome& outcome, const SummarySettings& settings,
                          RunNotes& notes) {
  bool summary = WantsSummary(outcome, settings, notes.count());
  // Under --quiet the held notes are dropped unless the run has something to tell, since they may
  // explain it.
  notes.Release(!settings.quiet || Told(outcome));
  // Stands before the return below, so a failed report is told even when no summary is wanted.
  if (ReportFailed(outcome)) {
    Diagnose("the report " + outcome.file->where() + " could not be written to its end (" +
             HostReason(outcome.file->host_error()) + "): its lines stop where that failed");
  }
  if (!summary) return;
  for (const std::string& line : SummaryLines(outcome.counts, settings.dry_run)) Diagnose(line);
  if (outcome.file != nullptr && !ReportFailed(outcome)) {
    Diagnose(outcome.file->to_standard_output()
                 ? std::string("the report of every directory went to standard output")
                 : "the report of every directory is in " + outcome.file->where());
  }
  if (outcome.checked && !outcome.completed && !settings.dry_run) {
    Diagnose(
        "the run ended before the disc was imported whole: once the cause is mended, run it "
        "again with --skip-imported to complete it");
  }
}

}  // namespace vorn
