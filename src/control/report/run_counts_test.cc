/*
 * Pins the exact wording of the summary and the split between losses and what a run passes over.
 * The first test compares whole lists of lines, so a change of order, separator or plural shows
 * up. The other two raise single counters through member pointers, and check that the file
 * system's counts are added to those the run already holds.
 */
#include "control/report/run_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

TEST(RunCountsTest, LinesSayWhatWasMadeAndWhatWasLeftOut) {
  struct Case {
    std::string name;
    RunCounts summary;
    bool dry_run;
    std::vector<std::string> lines;
  };
  RunCounts plain;
  plain.areas_made = 1;
  plain.entries_written = 4;
  plain.files_not_found = 1;
  // The counts mix 1 with larger numbers, so that singular and plural both appear in the same
  // line.
  RunCounts left_out;
  left_out.areas_made = 12;
  left_out.entries_written = 1;
  left_out.directories_without_list = 3;
  left_out.already_imported = 2;
  left_out.paths_too_long = 2;
  left_out.past_queue_limit = 1;
  left_out.disc_errors = 1;
  left_out.lists_appended = 2;
  // Copies of `plain`, so their first line begins with the same counts and differs only by what is
  // set after.
  RunCounts described = plain;
  described.describing = true;
  described.lists_made = 1;
  described.described_from_descript_ion = 2;
  described.described_from_diz = 3;
  described.written_without_description = 1;
  RunCounts undescribed = plain;
  // Two kinds of lost entries with `describing` left false, which brings out the line that
  // suggests --describe.
  undescribed.entries_without_description = 2;
  undescribed.words_cut = 1;
  // Built on `described`, so the text on archives must follow the same line and not open a new
  // one.
  RunCounts unread = described;
  unread.archives_unread = 2;
  // The 63 and 65535 below are written out, so a change to either limit fails here and has to be
  // made knowingly.
  const Case cases[] = {
      {"nothing at all", RunCounts(), false, {"0 areas made, 0 entries written"}},
      {"a plain run", plain, false, {"1 area made, 4 entries written; 1 listed file not found"}},
      {"entries without a description, and --describe named",
       undescribed,
       false,
       {"1 area made, 4 entries written; 1 listed file not found, 2 entries without a "
        "description and 1 word longer than a line (cut)",
        "--describe keeps the entries without a description whose files are there, described "
        "from DESCRIPT.ION, FILE_ID.DIZ or DESC.SDI where they can be"}},
      {"a dry run",
       plain,
       true,
       {"dry run: 1 area would have been made, 4 entries written; 1 listed file not found"}},
      {"limits and warnings",
       left_out,
       false,
       {"12 areas made, 1 entry written; 3 directories without a list and 2 directories "
        "imported before",
        "left out: 2 directories with a path over 63 characters, 1 directory past the "
        "65535-directory limit and 1 disc error",
        "2 list files already held lines and were appended to (the same /N prefix as an "
        "earlier import?)"}},
      {"lists made and descriptions found",
       described,
       false,
       {"1 area made, 4 entries written; 1 listed file not found",
        "1 list made from their directories; descriptions found: 2 in DESCRIPT.ION, 3 in "
        "FILE_ID.DIZ or DESC.SDI; 1 file listed without one"}},
      {"the same in a dry run, with archives not read",
       unread,
       true,
       {"dry run: 1 area would have been made, 4 entries written; 1 listed file not found",
        "1 list would have been made from their directories; descriptions found: 2 in "
        "DESCRIPT.ION, 3 in FILE_ID.DIZ or DESC.SDI; 1 file listed without one; 2 archives "
        "whose FILE_ID.DIZ could not be read"}},
  };
  for (const Case& c : cases) {
    // The case's name is printed on a mismatch, as the loop shares one line of code.
    EXPECT_EQ(SummaryLines(c.summary, c.dry_run), c.lines) << c.name;
  }
  EXPECT_FALSE(plain.LeftSomethingOut());
  // Archives that could not be read do not count as a loss.
  EXPECT_FALSE(unread.LeftSomethingOut());
  EXPECT_TRUE(left_out.LeftSomethingOut());
}

// Every kind of loss makes the run end with status 1; the counts of what a
// run passes over by design do not.
TEST(RunCountsTest, EveryKindOfLossCounts) {
  // Walks over the counters by member pointer. One added to LeftSomethingOut must be added to this
  // list by hand.
  for (uint64_t RunCounts::*loss :
       {&RunCounts::paths_too_long, &RunCounts::past_queue_limit, &RunCounts::list_names_too_long,
        &RunCounts::links_outside, &RunCounts::case_duplicates, &RunCounts::disc_errors,
        &RunCounts::lists_damaged}) {
    RunCounts summary;
    summary.*loss = 1;
    EXPECT_TRUE(summary.LeftSomethingOut());
    // Two lines are the one on what was made and the "left out" one, so the loss is told as well
    // as counted.
    EXPECT_EQ(SummaryLines(summary, false).size(), 2u);
  }
  for (uint64_t RunCounts::*passed :
       {&RunCounts::files_not_found, &RunCounts::directories_without_list,
        &RunCounts::already_imported, &RunCounts::lists_appended}) {
    RunCounts summary;
    // With these alone raised, the run must not count as having lost something.
    summary.*passed = 1;
    EXPECT_FALSE(summary.LeftSomethingOut());
  }
}

TEST(RunCountsTest, DiscProblemsAreLeftOutAndCounted) {
  RunCounts summary;
  // Set before the call, to show that the 3 errors met on the disc are added to it: the line says
  // 4.
  summary.disc_errors = 1;
  DiscTroubleCounts problems;
  problems.links_outside = 2;
  problems.case_duplicates = 1;
  problems.disc_errors = 3;
  AddDiscProblems(problems, &summary);
  EXPECT_TRUE(summary.LeftSomethingOut());
  // at() throws if the second line is absent, where [] would read past the end.
  EXPECT_EQ(SummaryLines(summary, false).at(1),
            "left out: 2 links leading outside their drive, 1 name differing from another only in "
            "case and 4 disc errors");
}

}  // namespace
}  // namespace vorn
