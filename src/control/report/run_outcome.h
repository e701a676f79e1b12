#pragma once

// What became of a run (RunOutcome), and what the user reads of it on
// standard error besides its windows: the notes made on the way, and the
// summary at the end. Both are written after
// the screen has been given back. A clean run on a log or a pipe says
// nothing; --quiet keeps even a terminal free of them unless something
// failed or was left out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "control/report/run_counts.h"
#include "control/report/run_position.h"
#include "platform/dos/notes.h"

namespace vorn {

// The run's notes: every byte that is not printable ASCII escaped (names
// come from the disc and the command line), and held back to the end when
// they may not be wanted at all (--quiet).
class RunNotes : public Notes {
 public:
  explicit RunNotes(bool hold) : hold_(hold) {}

  void Note(std::string_view line) override;
  void NoteAlways(std::string_view line) override;
  size_t count() const { return count_; }
  // Writes the held notes, or drops them.
  void Release(bool write);

 private:
  bool hold_;
  size_t count_ = 0;
  std::vector<std::string> held_;
};

class ReportFile;

struct RunOutcome {
  RunCounts counts;
  // The report of every directory (--report), when one is written.
  ReportFile* file = nullptr;
  bool checked = false;    // the checks before the first write passed
  bool completed = false;  // the run came to its end rather than being ended
  int status = 0;          // its exit status, when it completed
  // Where the run is, for the note of a run ended by a signal.
  RunPosition position;
};

// How the notes and the summary are written.
struct SummarySettings {
  bool quiet = false;
  bool dry_run = false;
  bool error_is_terminal = false;
};

// Whether the summary is written at the end of the run.
bool WantsSummary(const RunOutcome& outcome, const SummarySettings& settings, size_t notes);

// The summary's lines joined into one, for the report's "#end" line.
std::string JoinedSummary(const RunOutcome& outcome, bool dry_run);

// The end of the run (also one ended early): held notes and the summary.
void WriteNotesAndSummary(const RunOutcome& outcome, const SummarySettings& settings,
                          RunNotes& notes);

}  // namespace vorn
