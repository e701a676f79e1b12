// vorn.exe under wine killed in the middle of a run, then run again with
// --skip-imported: its journal puts back what the killed run left half
// done, and the BBS ends with the bytes of one clean run of the Linux build.

#include <gtest/gtest.h>
#include <signal.h>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "windows/wine_run.h"

namespace vorn::testing {
namespace {

const std::vector<std::string> kSkipArgs = {"--skip-imported", "/A35", "/G1",
                                            "/PD:", "/NC:\\CDLIST\\DISC"};
constexpr int kAreas = 40;

TEST(WindowsKillTest, TheJournalCompletesAKilledRun) {
  REQUIRE_WINDOWS_BUILD();
  TempTree cd;
  MakeLargeCd(cd, "cd", kAreas);
  BbsFiles clean;
  {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_EQ(result.status, 0) << result.err;
    clean = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  int killed = 0;
  for (int records : {1, kAreas / 2, kAreas - 2}) {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    const BbsFiles before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    const RunOptions windows = UnderWine(options);
    ProcessResult first = InterruptRun(
        kSmallBbsArgs, windows, bbs.Path("bbs/FILECFG.PRO"),
        static_cast<off_t>(before.config.size() + records * kFileAreaRecordSize), 0, SIGKILL);
    if (first.status == 128 + SIGKILL) ++killed;
    ProcessResult second = RunVorn(kSkipArgs, windows);
    EXPECT_EQ(second.status, 0) << "after " << records << " records: " << second.err;
    const BbsFiles after = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    EXPECT_EQ(after.config, clean.config)
        << "after " << records << " records (status " << first.status << ")";
    EXPECT_EQ(after.lists, clean.lists) << "after " << records << " records";
  }
  // The moments fall inside the runs, not only after them.
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace vorn::testing
