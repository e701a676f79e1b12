// The run journal between runs, as the sysop meets it: damaged, cut short,
// a run completed by another and undone as one import, a run without one.
// The built program on real files.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

const std::vector<std::string> kSkipArgs = {"--skip-imported", "/A35", "/G1",
                                            "/PD:", "/NC:\\CDLIST\\DISC"};

class JournalRunsTest : public ::testing::Test {
 protected:
  JournalRunsTest() { MakeSmallBbs(tree_, &options_); }

  BbsFiles Files() const { return ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST"); }
  std::string Journal() const { return tree_.ReadFile("bbs/VORNRUN.JNL"); }

  TempTree tree_;
  RunOptions options_;
};

// A journal whose run ended, changed by one byte or cut short: the next run
// and --undo refuse with 5, name it as damaged and the way out, and change
// nothing; --no-journal imports without it and says so.
TEST_F(JournalRunsTest, ADamagedJournalTakesNothingBack) {
  ASSERT_EQ(RunVorn(kSmallBbsArgs, options_).status, 0);
  const BbsFiles made = Files();
  const std::string whole = Journal();
  for (const std::string& damaged :
       {whole.substr(0, whole.size() - 30), whole.substr(0, 40) +
                                                std::string(1, static_cast<char>(whole[40] ^ 4)) +
                                                whole.substr(41)}) {
    tree_.WriteFile("bbs/VORNRUN.JNL", damaged);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\OTHER"},
          std::vector<std::string>{"--undo"}}) {
      ProcessResult result = RunVorn(args, options_);
      EXPECT_EQ(result.status, 5) << result.err;
      EXPECT_NE(result.err.find("VORNRUN.JNL is damaged"), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("--no-journal"), std::string::npos) << result.err;
      EXPECT_TRUE(Files().config == made.config);
      EXPECT_EQ(Files().lists, made.lists);
      EXPECT_EQ(Journal(), damaged);
    }
  }
  ProcessResult without =
      RunVorn({"--no-journal", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\OTHER"}, options_);
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(Files().config.size(), made.config.size() + 3 * kFileAreaRecordSize);
  EXPECT_NE(without.err.find("run without a journal"), std::string::npos) << without.err;
}

// A run killed half-way and the run that completes it are one import:
// --undo takes both back, to the bytes before the first.
TEST_F(JournalRunsTest, UndoAfterACompletedRunTakesBackBoth) {
  const BbsFiles before = Files();
  ProcessResult first =
      InterruptRun(kSmallBbsArgs, options_, tree_.Path("bbs/FILECFG.PRO"),
                   static_cast<off_t>(before.config.size() + kFileAreaRecordSize), 0, SIGKILL);
  ASSERT_EQ(first.status, 128 + SIGKILL) << first.err;
  ProcessResult completed = RunVorn(kSkipArgs, options_);
  ASSERT_EQ(completed.status, 0) << completed.err;
  ASSERT_EQ(Files().config.size(), before.config.size() + 3 * kFileAreaRecordSize);
  ProcessResult undone = RunVorn({"--undo"}, options_);
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_NE(undone.err.find("the import of D:\\"), std::string::npos) << undone.err;
  EXPECT_TRUE(Files().config == before.config);
  EXPECT_EQ(Files().lists, before.lists);
}

// --undo with no journal says where it looked.
TEST_F(JournalRunsTest, UndoWithNothingToTakeBackNamesWhereItLooked) {
  ProcessResult result = RunVorn({"--undo"}, options_);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("there is no VORNRUN.JNL in " + tree_.Path("bbs")), std::string::npos)
      << result.err;
}

// A BBS directory that cannot hold the journal (a directory in its place):
// refused, with why and --no-journal, which then imports.
TEST_F(JournalRunsTest, NoRoomForTheJournalNamesNoJournal) {
  tree_.MakeDirectory("bbs/VORNRUN.JNL");
  ProcessResult refused = RunVorn(kSmallBbsArgs, options_);
  EXPECT_EQ(refused.status, 5) << refused.err;
  EXPECT_NE(refused.err.find("--no-journal"), std::string::npos) << refused.err;
  ProcessResult without =
      RunVorn({"--no-journal", "/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options_);
  EXPECT_EQ(without.status, 0) << without.err;
}

}  // namespace
}  // namespace vorn::testing
