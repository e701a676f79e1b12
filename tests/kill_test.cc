// Runs ended by a signal at a random moment: what they leave is the old
// bytes and whole records and lines of what a clean run writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

constexpr int kAreas = 300;
constexpr int kRunsPerSignal = 40;
constexpr size_t kPageSize = 4096;

// One CD for every run: the runs only read it.
class KillTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    cd_ = new TempTree;
    MakeLargeCd(*cd_, "cd", kAreas);
  }
  static void TearDownTestSuite() {
    delete cd_;
    cd_ = nullptr;
  }
  static TempTree* cd_;
};
TempTree* KillTest::cd_ = nullptr;

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
  return sigabbrev_np(info.param);
}

TEST_P(KillTest, LeavesWholeRecordsAndLines) {
  const int signal_number = GetParam();
  BbsFiles before;
  BbsFiles clean;
  {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd_->Path("cd"), &options);
    before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_EQ(result.status, 0) << result.err;
    clean = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  ASSERT_EQ(clean.config.size(), before.config.size() + kAreas * kFileAreaRecordSize);

  std::mt19937 random(static_cast<unsigned>(signal_number));
  int ended_by_signal = 0;
  for (int run = 0; run < kRunsPerSignal; ++run) {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd_->Path("cd"), &options);
    // A kill loses no write that returned: the syncs change nothing here.
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_NO_SYNC"] = "1";
    // A moment: after so many records, then a few more yields of the CPU.
    const int records = std::uniform_int_distribution<int>(0, kAreas)(random);
    const int yields = std::uniform_int_distribution<int>(0, 200)(random);
    ProcessResult result =
        InterruptRun(kSmallBbsArgs, options, bbs.Path("bbs/FILECFG.PRO"),
                     static_cast<off_t>(before.config.size() + records * kFileAreaRecordSize),
                     yields, signal_number);
    BbsFiles after = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    // SIGKILL cannot be waited for: the kernel ends a write in progress at a
    // page boundary and keeps what reached the file. Only there may a
    // record be torn, and only by SIGKILL.
    if (signal_number == SIGKILL && after.config.size() % kFileAreaRecordSize != 0 &&
        after.config.size() % kPageSize == 0) {
      after.config.resize(after.config.size() - after.config.size() % kFileAreaRecordSize);
    }
    for (auto& [name, bytes] : after.lists) {
      size_t line_end = bytes.rfind("\r\n");
      if (signal_number == SIGKILL && bytes.size() % kPageSize == 0 &&
          line_end != std::string::npos && line_end + 2 != bytes.size()) {
        bytes.resize(line_end + 2);
      }
    }

    std::string what = std::string(sigabbrev_np(signal_number)) + " after " +
                       std::to_string(records) + " records, status " +
                       std::to_string(result.status);
    EXPECT_EQ(Joined(BrokenInvariants(before, after, &clean)), "") << what;
    if (result.status == 0) {
      EXPECT_TRUE(WroteEverything(after, clean)) << what;
    } else {
      EXPECT_EQ(result.status, 128 + signal_number) << what << "\n" << result.err;
      // One that can be waited for says what the run had done, once the
      // run has begun (its banner shown): one that comes while the process
      // is still being loaded ends it before it can say anything.
      if (signal_number != SIGKILL && result.out.find("VORN - ") != std::string::npos) {
        EXPECT_NE(result.err.find("vorn: ended by SIG" + std::string(sigabbrev_np(signal_number))),
                  std::string::npos)
            << what << "\n"
            << result.err;
      }
      ++ended_by_signal;
    }
  }
  // The moments fall inside the runs, not only after them.
  EXPECT_GT(ended_by_signal, kRunsPerSignal / 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, KillTest, ::testing::Values(SIGKILL, SIGTERM, SIGINT, SIGHUP),
                         SignalName);

// The lists in `after` that were not in `before` and that no record added
// since names; the one of an area the run was importing, whose list is
// made before its record, aside.
std::vector<std::string> ListsWithoutRecords(const BbsFiles& before, const BbsFiles& after,
                                             bool area_open) {
  std::set<std::string> named;
  int last = -1;
  for (size_t at = before.config.size(); at + kFileAreaRecordSize <= after.config.size();
       at += kFileAreaRecordSize) {
    std::string list = after.config.substr(at + FileAreaRecordLayout::kListFile.at,
                                           FileAreaRecordLayout::kListFile.size);
    list.resize(list.find('\0') == std::string::npos ? list.size() : list.find('\0'));
    list = list.substr(list.find_last_of('\\') + 1);
    named.insert(list);
    // C:\CDLIST\DISCnn: the areas' lists are numbered in the run's order.
    last = std::max(last, std::atoi(list.c_str() + 4));
  }
  // The area being imported has the number after the last area made.
  if (area_open) named.insert("DISC" + std::to_string(last + 1) + ".BBS");
  std::vector<std::string> without;
  for (const auto& [name, bytes] : after.lists) {
    if (before.lists.count(name) == 0 && named.count(name) == 0) without.push_back(name);
  }
  return without;
}

// With many areas ahead the read-ahead's workers make lists before the run
// comes to them: a run ended by a signal, then undone, leaves no list that
// was not there before, whether the signal let it remove them itself or the
// undo's putting back of a run that did not end does.
TEST(SignalWithListsAhead, UndoneLeavesTheBbsAsBefore) {
  TempTree cd;
  MakeLargeCd(cd, "cd", 800);
  for (const int signal_number : {SIGTERM, SIGKILL}) {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    const BbsFiles before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    const ProcessResult ended = InterruptRun(
        kSmallBbsArgs, options, bbs.Path("bbs/FILECFG.PRO"),
        static_cast<off_t>(before.config.size() + 100 * kFileAreaRecordSize), 0, signal_number);
    const std::string what = sigabbrev_np(signal_number);
    ASSERT_EQ(ended.status, 128 + signal_number) << what << "\n" << ended.err;
    if (signal_number != SIGKILL) {
      // Its end removed them itself: a list for each record, no more, and
      // that of the area it was importing, made before its record.
      const BbsFiles left = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
      const bool area_open = ended.err.find("was being imported") != std::string::npos;
      EXPECT_EQ(Joined(ListsWithoutRecords(before, left, area_open)), "") << what << "\n"
                                                                          << ended.err;
    }
    const ProcessResult undone = RunVorn({"--undo"}, options);
    EXPECT_EQ(undone.status, 0) << what << "\n" << undone.err;
    const BbsFiles after = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    EXPECT_EQ(after.config, before.config) << what;
    EXPECT_EQ(after.lists, before.lists) << what;
  }
}

// A signal while a record is half written: the process ends only once the
// write is whole (the kernel would otherwise keep the half that reached the
// file), and says how far it came and how to complete the import. The fault
// library stalls the third write of FILECFG.PRO in its middle, and the
// signal comes then.
TEST(SignalDuringAWrite, EndsTheRunOnlyAfterTheWholeRecord) {
  TempTree cd;
  MakeLargeCd(cd, "cd", 10);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    const BbsFiles before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_CALL"] = "write";
    options.env["VORN_FAULT_PATH"] = "FILECFG.PRO";
    options.env["VORN_FAULT_NTH"] = "3";
    options.env["VORN_FAULT_MODE"] = "stall";
    options.env["VORN_FAULT_STALLED"] = bbs.Path("stalled");
    StartedRun started = StartVorn(kSmallBbsArgs, options);
    const off_t two_records = static_cast<off_t>(before.config.size() + 2 * kFileAreaRecordSize);
    WaitForSize(bbs.Path("bbs/FILECFG.PRO"), two_records, started.pid);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bbs.Exists("stalled") && std::chrono::steady_clock::now() < give_up) {
      timespec pause = {0, 100000};
      nanosleep(&pause, nullptr);
    }
    ASSERT_TRUE(bbs.Exists("stalled"));
    kill(started.pid, signal_number);
    ProcessResult result = WaitVorn(started);
    EXPECT_EQ(result.status, 128 + signal_number) << result.err;
    const off_t size = SizeOf(bbs.Path("bbs/FILECFG.PRO"));
    EXPECT_EQ(size, two_records + static_cast<off_t>(kFileAreaRecordSize))
        << sigabbrev_np(signal_number);
    // The areas come breadth-first: T00 to T09, then S000 in T00, ...
    EXPECT_NE(result.err.find("vorn: ended by SIG" + std::string(sigabbrev_np(signal_number)) +
                              " after 2 areas were made; D:\\T02\\S002\\ was being imported "
                              "and may be incomplete: run again with --skip-imported to "
                              "complete the import\n"),
              std::string::npos)
        << result.err;
  }
}

}  // namespace
}  // namespace vorn::testing
