// Several runs at once on one BBS and one list prefix: whatever they do,
// nothing is torn; and only one of them may write at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

constexpr int kAreas = 120;

struct Concurrent {
  int runs;
  bool same_cd;  // else each run imports a CD of its own
};

void PrintTo(const Concurrent& runs, std::ostream* os) {
  *os << runs.runs << " runs, " << (runs.same_cd ? "one CD" : "a CD each");
}

std::string NameOf(const ::testing::TestParamInfo<Concurrent>& info) {
  return std::to_string(info.param.runs) + (info.param.same_cd ? "_SameCd" : "_OwnCds");
}

class ConcurrentRuns : public ::testing::TestWithParam<Concurrent> {
 protected:
  static void SetUpTestSuite() { cds_ = new TempTree; }
  static void TearDownTestSuite() {
    delete cds_;
    cds_ = nullptr;
  }
  // The CDs are made as the tests come to need them: where each test runs in
  // a process of its own, it makes only those its runs read.
  void SetUp() override {
    for (int k = 0; k < GetParam().runs; ++k) {
      if (!cds_->Exists(CdName(k))) MakeLargeCd(*cds_, CdName(k), kAreas);
    }
  }

  std::string CdName(int k) const { return GetParam().same_cd ? "cd" : "cd" + std::to_string(k); }
  std::string Cd(int k) const { return cds_->Path(CdName(k)); }

  // Starts the runs all at once, then waits for every one. They wait at a
  // gate until all are forked, so a slow start (under the sanitizers) does
  // not let one run end before the last begins.
  // With `hold`, every run's first append to FILECFG.PRO stalls a second in
  // its middle, so the run that has the BBS still holds it when the others,
  // however late they start, come to it.
  // `extra` goes before the switches of each run.
  std::vector<ProcessResult> RunAll(const TempTree& bbs, bool hold = false,
                                    const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = extra;
    args.insert(args.end(), kSmallBbsArgs.begin(), kSmallBbsArgs.end());
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    std::vector<StartedRun> started;
    for (int k = 0; k < GetParam().runs; ++k) {
      RunOptions options;
      options.cwd = bbs.Path("bbs");
      options.env["VORN_DRIVE_D"] = Cd(k);
      options.env["VORN_DRIVE_C"] = bbs.Path("bbs");
      if (hold) {
        PreloadFaultShim(&options);
        options.env["VORN_FAULT_CALL"] = "write";
        options.env["VORN_FAULT_PATH"] = "FILECFG.PRO";
        options.env["VORN_FAULT_NTH"] = "1";
        options.env["VORN_FAULT_MODE"] = "stall";
        options.env["VORN_FAULT_STALL_MS"] = "1000";
      }
      options.start_gate_reader = gate[0];
      options.start_gate_writer = gate[1];
      started.push_back(StartVorn(args, options));
    }
    close(gate[1]);
    close(gate[0]);
    std::vector<ProcessResult> results;
    for (const StartedRun& run : started) results.push_back(WaitVorn(run));
    return results;
  }

  // What a run of CD k alone writes over the old files.
  BbsFiles Clean(int k) const {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, Cd(k), &options);
    RunVorn(kSmallBbsArgs, options);
    return ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }

  static TempTree* cds_;
};
TempTree* ConcurrentRuns::cds_ = nullptr;

// Holds today: every append is made under the lock of its file.
TEST_P(ConcurrentRuns, TearNothing) {
  TempTree bbs;
  RunOptions options;
  MakeBbs(bbs, Cd(0), &options);
  BbsFiles before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  // A run that comes to the BBS after another has imported the same disc
  // appends it again instead of refusing it: every run appends.
  std::vector<ProcessResult> results = RunAll(bbs, false, {"--allow-reimport"});
  BbsFiles after = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  EXPECT_EQ(Joined(BrokenInvariants(before, after, nullptr)), "");
  for (const ProcessResult& result : results) {
    EXPECT_TRUE(result.status == 0 || result.status == 32) << result.status << "\n" << result.err;
  }
}

// One run writes everything it would write alone; every other one fails
// with 32 and a message before it writes anything: the lock on the BBS is
// taken for the whole run before the first write.
TEST_P(ConcurrentRuns, OneRunWritesTheOthersNothing) {
  TempTree bbs;
  RunOptions options;
  MakeBbs(bbs, Cd(0), &options);
  BbsFiles before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  std::vector<ProcessResult> results = RunAll(bbs, true);
  BbsFiles after = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");

  int winner = -1;
  for (int k = 0; k < static_cast<int>(results.size()); ++k) {
    const ProcessResult& result = results[static_cast<size_t>(k)];
    if (result.status == 0) {
      EXPECT_EQ(winner, -1) << "runs " << winner << " and " << k << " both completed";
      winner = k;
    } else {
      EXPECT_EQ(result.status, 32) << "run " << k << "\n" << result.err;
      EXPECT_NE(result.err.find("32"), std::string::npos) << "run " << k << "\n" << result.err;
    }
  }
  ASSERT_NE(winner, -1) << "no run completed";
  BbsFiles alone = Clean(winner);
  size_t records = (after.config.size() - before.config.size()) / kFileAreaRecordSize;
  EXPECT_EQ(records, (alone.config.size() - before.config.size()) / kFileAreaRecordSize)
      << "records written by the runs together";
  EXPECT_TRUE(after.config == alone.config) << "records of the losers, or interleaved";
  std::vector<std::string> mixed;
  for (const auto& [name, bytes] : alone.lists) {
    if (after.lists[name] != bytes) mixed.push_back(name);
  }
  EXPECT_TRUE(mixed.empty()) << mixed.size() << " list files hold lines of more than one run, "
                             << "the first " << (mixed.empty() ? "" : mixed.front());
  EXPECT_EQ(after.lists.size(), alone.lists.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, ConcurrentRuns,
                         ::testing::Values(Concurrent{2, true}, Concurrent{4, true},
                                           Concurrent{8, true}, Concurrent{2, false},
                                           Concurrent{4, false}, Concurrent{8, false}),
                         NameOf);

}  // namespace
}  // namespace vorn::testing
