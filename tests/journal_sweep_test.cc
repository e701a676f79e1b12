// A run interrupted at a random moment (a signal) or stopped by a failure on
// the BBS's side, then a run with --skip-imported: the BBS ends with the
// bytes of one clean run, whatever the first run left. The journal puts back
// what the first run left half done before the second goes on. Seeded and
// bounded; scripts/journal-sweep runs the same for longer.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

const std::vector<std::string> kSkipArgs = {"--skip-imported", "/A35", "/G1",
                                            "/PD:", "/NC:\\CDLIST\\DISC"};

// What differs from the clean run, empty when nothing does.
std::string Difference(const BbsFiles& after, const BbsFiles& clean) {
  std::string text;
  if (after.config != clean.config) {
    text += "FILECFG.PRO " + std::to_string(after.config.size()) + " of " +
            std::to_string(clean.config.size()) + " bytes; ";
  }
  for (const auto& [name, bytes] : clean.lists) {
    auto it = after.lists.find(name);
    if (it == after.lists.end()) {
      text += name + " missing; ";
    } else if (it->second != bytes) {
      text += name + " " + std::to_string(it->second.size()) + " of " +
              std::to_string(bytes.size()) + " bytes; ";
    }
  }
  for (const auto& [name, bytes] : after.lists) {
    if (clean.lists.count(name) == 0) text += name + " not in the clean run; ";
  }
  return text;
}

constexpr int kAreas = 120;

// VORN_SWEEP_COUNT interrupts from the seed VORN_SWEEP_SEED (scripts/
// journal-sweep sets them); 150 from 19 by default.
int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// A chain of directories, each the only one below the last: the run knows
// one directory ahead at a time, and its journal announces the lists of
// directories it has not seen yet.
void MakeChainCd(const TempTree& tree, const std::string& dir, int areas) {
  std::string path = dir;
  for (int area = 0; area < areas; ++area) {
    path += "/" + std::string(1, static_cast<char>('A' + area));
    std::vector<std::string> lines;
    for (int entry = 0; entry < 40; ++entry) {
      char file[16];
      snprintf(file, sizeof file, "F%04d.ZIP", entry);
      lines.push_back(std::string(file) + std::string(14 - strlen(file), ' ') + "Entry " +
                      std::to_string(entry) + " of area " + std::to_string(area));
      if (entry % 4 == 0) tree.MakeFile(path + "/" + file, 1000u + entry, 1995, 1 + entry % 12, 1);
    }
    tree.WriteFile(path + "/FILES.BBS", CrLf(lines));
  }
}

// `interrupts` runs on the CD `cd/` of `areas` areas, each interrupted at a
// random record, then each followed by a run with --skip-imported.
// `fast_syncs`: the syncs return at once (a kill loses no write that
// returned, so they change nothing here but the time).
void SweepInterrupts(const TempTree& cd, int areas, int interrupts, bool fast_syncs) {
  BbsFiles before;
  BbsFiles clean;
  {
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    before = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_EQ(result.status, 0) << result.err;
    clean = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  std::mt19937 random(static_cast<unsigned>(FromEnvironment("VORN_SWEEP_SEED", 19)));
  std::vector<std::string> findings;
  int interrupted = 0;
  for (int run = 0; run < interrupts; ++run) {
    const int signal_number = signals[run % 5];
    const int records = std::uniform_int_distribution<int>(0, areas)(random);
    const int yields = std::uniform_int_distribution<int>(0, 300)(random);
    TempTree bbs;
    RunOptions options;
    MakeBbs(bbs, cd.Path("cd"), &options);
    if (fast_syncs) {
      PreloadFaultShim(&options);
      options.env["VORN_FAULT_NO_SYNC"] = "1";
    }
    ProcessResult first =
        InterruptRun(kSmallBbsArgs, options, bbs.Path("bbs/FILECFG.PRO"),
                     static_cast<off_t>(before.config.size() + records * kFileAreaRecordSize),
                     yields, signal_number);
    if (first.status != 0) ++interrupted;
    ProcessResult second = RunVorn(kSkipArgs, options);
    const std::string what = std::string(sigabbrev_np(signal_number)) + " after " +
                             std::to_string(records) + " records (status " +
                             std::to_string(first.status) + "), then status " +
                             std::to_string(second.status) + ": ";
    const std::string difference =
        Difference(ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST"), clean);
    if (second.status != 0 || !difference.empty()) {
      findings.push_back(what + difference + second.err);
    }
  }
  std::printf("%d interrupts (%d stopped the run), %zu not as one clean run\n", interrupts,
              interrupted, findings.size());
  EXPECT_TRUE(findings.empty()) << findings.size() << " of " << interrupts << ":\n"
                                << Joined(findings);
  // The moments fall inside the runs, not only after them.
  EXPECT_GT(interrupted, interrupts / 2);
}

TEST(JournalSweep, InterruptThenSkipImportedIsOneCleanRun) {
  TempTree cd;
  MakeLargeCd(cd, "cd", kAreas);
  SweepInterrupts(cd, kAreas, FromEnvironment("VORN_SWEEP_COUNT", 150), true);
}

TEST(JournalSweep, InterruptOnAChainThenSkipImportedIsOneCleanRun) {
  constexpr int kChainAreas = 24;
  TempTree cd;
  MakeChainCd(cd, "cd", kChainAreas);
  // A short run: its syncs keep it long enough for the moments to fall
  // inside it.
  SweepInterrupts(cd, kChainAreas, FromEnvironment("VORN_SWEEP_COUNT", 60), false);
}

struct Fault {
  const char* call;
  const char* error;
  const char* mode;
};

long CallsMade(const std::string& counts_file, const std::string& call) {
  std::ifstream in(counts_file);
  std::string word;
  long n = 0;
  while (in >> word) {
    if (word == "fired") {
      in >> word >> n;
    } else if (in >> n && word == call) {
      return n;
    }
  }
  return 0;
}

// Every call on the BBS's side made to fail in turn: FILECFG.PRO, the lists
// and the journal.
TEST(JournalSweep, FaultThenSkipImportedIsOneCleanRun) {
  const Fault faults[] = {{"pwrite", "EIO", "fail"},    {"pwrite", "ENOSPC", "short"},
                          {"write", "ENOSPC", "short"}, {"fsync", "EIO", "fail"},
                          {"ftruncate", "EIO", "fail"}, {"open", "EIO", "fail"},
                          {"pread", "EIO", "fail"},     {"read", "EIO", "fail"},
                          {"close", "EIO", "fail"},     {"flock", "EIO", "fail"}};
  BbsFiles clean;
  {
    TempTree tree;
    RunOptions options;
    MakeSmallBbs(tree, &options);
    ProcessResult result = RunVorn(kSmallBbsArgs, options);
    ASSERT_EQ(result.status, 0) << result.err;
    clean = ReadBbsFiles(tree, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  std::vector<std::string> findings;
  int cases = 0;
  int stopped = 0;
  for (const Fault& fault : faults) {
    long calls = 0;
    {
      TempTree tree;
      RunOptions options;
      MakeSmallBbs(tree, &options);
      PreloadFaultShim(&options);
      options.env["VORN_FAULT_PATH"] = tree.Path("bbs");
      options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
      ASSERT_EQ(RunVorn(kSmallBbsArgs, options).status, 0);
      calls = CallsMade(tree.Path("counts"), fault.call);
    }
    for (long n = 1; n <= calls; ++n) {
      TempTree tree;
      RunOptions options;
      MakeSmallBbs(tree, &options);
      RunOptions faulty = options;
      PreloadFaultShim(&faulty);
      faulty.env["VORN_FAULT_PATH"] = tree.Path("bbs");
      faulty.env["VORN_FAULT_CALL"] = fault.call;
      faulty.env["VORN_FAULT_NTH"] = std::to_string(n);
      faulty.env["VORN_FAULT_ERRNO"] = fault.error;
      faulty.env["VORN_FAULT_MODE"] = fault.mode;
      ProcessResult first = RunVorn(kSmallBbsArgs, faulty);
      ProcessResult second = RunVorn(kSkipArgs, options);
      ++cases;
      if (first.status != 0) ++stopped;
      const std::string difference =
          Difference(ReadBbsFiles(tree, "bbs/FILECFG.PRO", "bbs/CDLIST"), clean);
      if (second.status != 0 || !difference.empty()) {
        findings.push_back(std::string(fault.call) + " #" + std::to_string(n) + " " + fault.error +
                           " " + fault.mode + " (status " + std::to_string(first.status) +
                           "), then status " + std::to_string(second.status) + ": " + difference +
                           first.err + " / " + second.err);
      }
    }
  }
  // The faults stop runs, not only come after them.
  EXPECT_GT(stopped, cases / 4) << stopped << " of " << cases;
  EXPECT_TRUE(findings.empty()) << findings.size() << " of " << cases << ":\n" << Joined(findings);
}

}  // namespace
}  // namespace vorn::testing
