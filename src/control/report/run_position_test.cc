/*
 * Drives a RunPosition through the calls a run makes and compares the note it would give if
 * SIGTERM came at that point. The table holds the steps as functions, so that a case can stop
 * before the checks, inside a directory, between two, or after the last.
 */
#include "control/report/run_position.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

TEST(RunPositionTest, TheEndingNoteSaysHowFarTheRunCame) {
  const std::string kComplete = ": run again with --skip-imported to complete the import";
  const struct {
    const char* what;
    std::function<void(RunPosition&)> steps;
    bool dry_run;
    std::string note;
  } cases[] = {
      {"before the checks passed", [](RunPosition&) {}, false,
       "ended by SIGTERM before the first write: nothing was written"},
      {"a dry run",
       [](RunPosition& p) {
         p.Checked();
         p.Entering("D:\\A\\");
       },
       true, "ended by SIGTERM in a dry run: nothing was written"},
      {"in the first directory",
       [](RunPosition& p) {
         p.Checked();
         p.Entering("D:\\A\\");
       },
       false,
       "ended by SIGTERM after 0 areas were made; D:\\A\\ was being imported and may be "
       "incomplete" +
           kComplete},
      {"between directories",
       [](RunPosition& p) {
         p.Checked();
         p.Entering("D:\\A\\");
         p.Left(1, 1, 5);
       },
       false, "ended by SIGTERM after 1 area was made" + kComplete},
      {"in the third",
       [](RunPosition& p) {
         p.Checked();
         // One call stands for two directories, since Left takes totals. The later Entering then
         // names the third as the unfinished one.
         p.Left(2, 2, 5);
         p.Entering("D:\\A\\C\\");
       },
       false,
       "ended by SIGTERM after 2 areas were made; D:\\A\\C\\ was being imported and may be "
       "incomplete" +
           kComplete},
      {"after the last",
       [](RunPosition& p) {
         p.Checked();
         // Only 3 of 5 directories are done, yet the note below speaks of the end: Finished
         // decides that, not the figures.
         p.Left(3, 3, 5);
         p.Finished();
       },
       false, "ended by SIGTERM at the end of the run, once every directory was imported"},
  };
  for (const auto& c : cases) {
    // A fresh position for each case, so that no flag carries over.
    RunPosition progress;
    c.steps(progress);
    EXPECT_EQ(progress.EndingNote("SIGTERM", c.dry_run), c.note) << c.what;
  }
}

}  // namespace
}  // namespace vorn
