/*
 * Builds the progress line of a run and times the disc call in progress. Line() gets the current
 * call from the watched file system, remembers when it first saw it, and passes the figures, the
 * path and the wait to ProgressText. A wait is measured between calls of Line(), so it has to be
 * asked repeatedly.
 */
#include "control/report/progress_line.h"

#include "platform/host_process/error_terminal.h"
#include "ui/note_text.h"

namespace vorn {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

std::string Counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ProgressText(const RunPosition::Figures& figures, const std::string& waiting_for,
                         int64_t waited_ns, size_t columns) {
  std::string line = "vorn: " + std::to_string(figures.directories_done) + " of " +
                     Counted(figures.directories_found, "directory", "directories") + ", " +
                     Counted(figures.areas_made, "area", "areas");
  if (!waiting_for.empty()) {
    line += "; waiting " + std::to_string(waited_ns / kNsPerSecond) + " s for " +
            EscapeNoteText(waiting_for);
  }
  // The cut comes last, so a narrow line loses the path before the figures.
  if (line.size() > columns) line.resize(columns);
  return line;
}

bool ProgressLineWanted(bool quiet, bool screen) {
  return !quiet && !screen && !StandardOutputIsTerminal() && StandardErrorTakesProgress();
}

std::string ProgressLine::Line(int64_t now_ns, size_t columns) {
  uint64_t call = 0;
  std::string what;
  if (!watched_.InProgress(&call, &what)) call = 0;
  // Another call, or none (0), restarts the clock, so short calls in a row never add up to a wait.
  if (call != call_) {
    call_ = call;
    call_seen_ns_ = now_ns;
  }
  const int64_t waited = now_ns - call_seen_ns_;
  if (call == 0 || waited < kNamedWaitNs) what.clear();
  return ProgressText(position_.figures(), what, waited, columns);
}

}  // namespace vorn
