/*
 * Writes what a run has to say at its end. WriteRunReport decides first whether a summary is due,
 * from the settings, the outcome and the number of notes, then releases or drops the held notes,
 * and then tells of a failed report file, the summary lines and where the report is. JoinedSummary
 * gives the same summary lines as one string instead of writing them.
 */
#include "control/run_report.h"

#include "control/report_file.h"
#include "platform/host/host_error.h"
#include "ui/diagnostics.h"

namespace vorn {
namespace {

bool ReportFailed(const RunReport& report) {
  return report.file != nullptr && report.file->failed();
}

// A run with completed set and status 0 still fails here when its summary left something out or
// its report file broke off.
bool Failed(const RunReport& report) {
  return !report.completed || report.status != 0 || report.summary.LeftSomethingOut() ||
         ReportFailed(report);
}

}  // namespace

void RunNotes::Note(std::string_view line) {
  // Counted whether the line is held or written at once, since WantsSummary asks only for the
  // number.
  ++count_;
  // Diagnose escapes what cannot be shown, held lines too.
  if (hold_) {
    held_.emplace_back(line);
  } else {
    Diagnose(line);
  }
}

void RunNotes::Release(bool write) {
  if (write) {
    for (const std::string& line : held_) Diagnose(line);
  }
  // Cleared when the lines are dropped too, so a second Release repeats nothing; count_ keeps its
  // value.
  held_.clear();
}

bool WantsSummary(const RunReport& report, const ReportSettings& settings, size_t notes) {
  // Before the checks have passed nothing was made: the message says it all.
  if (!report.checked) return false;
  // Has to stand before the test of quiet: a dry run or a failure gets its summary even then.
  if (settings.dry_run || Failed(report)) return true;
  if (settings.quiet) return false;
  // It says where the report is.
  if (report.file != nullptr) return true;
  return settings.error_is_terminal || notes != 0 || report.summary.lists_appended != 0;
}

std::string JoinedSummary(const RunReport& report, bool dry_run) {
  if (!report.checked) return "";
  std::string joined;
  for (const std::string& line : SummaryLines(report.summary, dry_run)) {
    if (!joined.empty()) joined += "; ";
    joined += line;
  }
  return joined;
}

void WriteRunReport(const RunReport& report, const ReportSettings& settings, RunNotes& notes) {
  bool summary = WantsSummary(report, settings, notes.count());
  notes.Release(!settings.quiet || Failed(report));
  if (ReportFailed(report)) {
    Diagnose("the report " + report.file->where() + " could not be written to its end (" +
             HostReason(report.file->host_error()) + "): its lines stop where that failed");
  }
  if (!summary) return;
  for (const std::string& line : SummaryLines(report.summary, settings.dry_run)) Diagnose(line);
  if (report.file != nullptr && !ReportFailed(report)) {
    Diagnose(report.file->to_standard_output()
                 ? std::string("the report of every directory went to standard output")
                 : "the report of every directory is in " + report.file->where());
  }
  if (report.checked && !report.completed && !settings.dry_run) {
    Diagnose(
        "the run ended before the disc was imported whole: once the cause is mended, run it "
        "again with --skip-imported to complete it");
  }
}

}  // namespace vorn
