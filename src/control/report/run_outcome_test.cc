/*
 * Tests two decisions about what reaches the user at the end of a run: whether WantsSummary asks
 * for the summary, and whether RunNotes keeps its count when held notes are dropped. The outcomes
 * are copies of one clean run with a field or two changed, and a table pairs them with settings
 * and a number of notes.
 */
#include "control/report/run_outcome.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(RunOutcomeTest, WhenTheSummaryIsWritten) {
  RunOutcome clean;
  clean.checked = true;
  clean.completed = true;
  RunOutcome left_out = clean;
  left_out.status = 1;
  left_out.counts.paths_too_long = 1;
  RunOutcome ended = clean;
  ended.completed = false;
  RunOutcome appended = clean;
  appended.counts.lists_appended = 1;
  RunOutcome unchecked;
  unchecked.completed = true;
  unchecked.status = 3;

  struct Case {
    const char* what;
    // A reference, so the outcomes above must stay in scope for as long as the table is used.
    const RunOutcome& outcome;
    SummarySettings settings;
    size_t notes;
    bool wanted;
  };
  const SummarySettings plain;
  const SummarySettings terminal{false, false, true};
  // Quiet and a terminal together, so that the cases show quiet winning over the terminal.
  const SummarySettings quiet{true, false, true};
  const SummarySettings dry{true, true, false};
  const Case cases[] = {
      {"a clean run on a log", clean, plain, 0, false},
      {"a clean run on a terminal", clean, terminal, 0, true},
      {"a clean run with a note", clean, plain, 1, true},
      {"a list appended to", appended, plain, 0, true},
      {"something left out", left_out, plain, 0, true},
      {"a run ended by a failure", ended, plain, 0, true},
      {"quiet on a terminal", clean, quiet, 1, false},
      {"quiet with something left out", left_out, quiet, 0, true},
      {"quiet and ended", ended, quiet, 0, true},
      {"a dry run, even quiet", clean, dry, 0, true},
      // The checks' message says it all: nothing was made.
      {"a failed check", unchecked, terminal, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WantsSummary(c.outcome, c.settings, c.notes), c.wanted) << c.what;
  }
}

TEST(RunOutcomeTest, HeldNotesAreCountedAndCanBeDropped) {
  RunNotes notes(true);
  notes.Note("directory D:\\\x9b\\ is left out");
  notes.Note("another");
  EXPECT_EQ(notes.count(), 2u);
  notes.Release(false);
  // The count is of notes made, not of notes still held, so dropping them leaves it at 2.
  EXPECT_EQ(notes.count(), 2u);
}

}  // namespace
}  // namespace vorn
