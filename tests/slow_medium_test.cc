// A run that reads ahead writes, shows and tells what a run that does not
// writes, shows and tells: on a fast disc where it starts at once, on a slow
// one on a single processor where it starts once the run waits, and when
// every call of its workers fails. The disc holds what makes a worker's
// reading unusable: a BBS inside it whose files the run changes as it goes
// (and lists as a CD directory), lower-case names, names that differ only
// in case, missing files, wildcards and directories without a list; and
// two wide directories, whose stats the workers share: the first the run
// comes to (before any worker) and one a worker reads ahead.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::testing {
namespace {

const std::vector<std::string> kArgs = {"/A20", "/G3", "/PD:", "/NC:\\L"};

// cd/ is drive D:; cd/ZBBS, the BBS and drive C:, is one of its
// directories, visited once areas were written to it.
void MakeDisc(const TempTree& tree) {
  for (int i = 0; i < 30; ++i) {
    char upper[8];
    std::snprintf(upper, sizeof upper, "D%02d", i);
    const bool lower = i % 3 == 1;
    std::string dir = "cd/" + std::string(lower ? "d" : "D") + (upper + 1);
    if (i % 4 == 0) dir += "/SUB";
    const std::string file = lower ? "file" : "FILE";
    for (int f = 0; f < 6; ++f) {
      tree.MakeFile(dir + "/" + file + std::to_string(f) + (lower ? ".zip" : ".ZIP"),
                    static_cast<uint64_t>(1000 * i + f), 1990 + f, 1 + f, 1 + i % 28);
    }
    if (i == 7) tree.MakeFile(dir + (lower ? "/FILE0.ZIP" : "/file0.zip"), 77, 1999, 9, 9);
    if (i % 5 == 4) continue;  // no list
    tree.WriteFile(dir + (lower ? "/files.bbs" : "/FILES.BBS"),
                   CrLf({"FILE0.ZIP     the first", "MISSING.ZIP   not there",
                         "FILE3.ZIP     the fourth, whose description is long enough to be "
                         "wrapped at least once",
                         "*.ZIP         the first that matches", "FILE5.ZIP     the last",
                         "GONE.EXE      not there either"}));
  }
  // Wide directories: their stats are more than one worker takes at a time.
  for (const std::string dir : {"cd/AWIDE/", "cd/WIDE/"}) {
    std::vector<std::string> wide = {"ABSENT.ZIP    not there"};
    for (int f = 0; f < 700; ++f) {
      char name[13];
      std::snprintf(name, sizeof name, "W%04d.ZIP", f);
      if (f % 50 != 7) {
        tree.MakeFile(dir + name, static_cast<uint64_t>(37 * f), 1985 + f % 20, 1 + f % 12,
                      1 + f % 28);
      }
      wide.push_back(std::string(name) + "     wide file " + std::to_string(f));
    }
    tree.WriteFile(dir + "FILES.BBS", CrLf(wide));
  }
  tree.WriteFile("cd/ZBBS/FILECFG.PRO", "");
  tree.WriteFile("cd/ZBBS/FILES.BBS",
                 CrLf({"FILECFG.PRO   the areas so far", "L0.BBS        the first list",
                       "L*.BBS        the first list again", "L12.BBS       a later one"}));
}

struct Outcome {
  ProcessResult result;
  std::map<std::string, std::string> bbs;  // the BBS's files by name
  std::string counts;                      // what the fault library counted
};

struct Medium {
  const char* label;
  int processors;                      // 0: all the test may use
  int delay_us;                        // a wait before every call on the disc
  const char* failing_call = nullptr;  // fails in every worker, every time
  bool no_read_ahead = false;
};

void PrintTo(const Medium& medium, std::ostream* os) { *os << medium.label; }

Outcome RunOn(const Medium& medium) {
  TempTree tree;
  MakeDisc(tree);
  RunOptions options;
  options.cwd = tree.Path("cd/ZBBS");
  options.env = {{"VORN_DRIVE_D", tree.Path("cd")}, {"VORN_DRIVE_C", tree.Path("cd/ZBBS")}};
  options.processors = medium.processors;
  if (medium.delay_us > 0 || medium.failing_call != nullptr) {
    PreloadFaultShim(&options);
    options.env["VORN_FAULT_PATH"] = tree.Path("cd");
    options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
    options.env["VORN_FAULT_DELAY_US"] = std::to_string(medium.delay_us);
  }
  if (medium.failing_call != nullptr) {
    options.env["VORN_FAULT_THREADS"] = "ahead";
    options.env["VORN_FAULT_CALL"] = medium.failing_call;
    options.env["VORN_FAULT_MODE"] = "persist";
    options.env["VORN_FAULT_NTH"] = "1";
    options.env["VORN_FAULT_ERRNO"] = "EIO";
  }
  Outcome outcome;
  std::vector<std::string> args = kArgs;
  if (medium.no_read_ahead) args.push_back("--no-read-ahead");
  outcome.result = RunVorn(args, options);
  for (const auto& entry : std::filesystem::directory_iterator(tree.Path("cd/ZBBS"))) {
    const std::string name = entry.path().filename();
    // The journal says when its run started, which is all that differs.
    if (name == "VORNRUN.JNL") continue;
    outcome.bbs[name] = tree.ReadFile("cd/ZBBS/" + name);
  }
  if (tree.Exists("counts")) outcome.counts = tree.ReadFile("counts");
  return outcome;
}

// On one processor, and a disc that does not wait, the run reads no more
// than it needs: the yardstick.
const Outcome& Alone() {
  static const Outcome outcome = RunOn({"Alone", 1, 0});
  return outcome;
}

class SlowMediumTest : public ::testing::TestWithParam<Medium> {};

TEST_P(SlowMediumTest, SameBytesNotesAndStatus) {
  const Outcome& alone = Alone();
  ASSERT_NE(alone.result.err.find("only in case"), std::string::npos)
      << alone.result.out << alone.result.err;
  ASSERT_GT(alone.bbs.at("FILECFG.PRO").size(), 0u);
  const Outcome outcome = RunOn(GetParam());
  EXPECT_EQ(outcome.result.status, alone.result.status);
  EXPECT_EQ(outcome.result.out, alone.result.out);
  EXPECT_EQ(outcome.result.err, alone.result.err);
  EXPECT_EQ(outcome.bbs, alone.bbs);
  if (GetParam().delay_us > 0) {
    // The workers did read (so it is their reading that was taken or left),
    // unless told not to.
    EXPECT_EQ(outcome.counts.find("ahead 0\n") != std::string::npos, GetParam().no_read_ahead)
        << outcome.counts;
  }
  if (GetParam().failing_call != nullptr) {
    EXPECT_NE(outcome.counts.find("fired"), std::string::npos) << outcome.counts;
  }
}

// A disc of many areas and a BBS beside it: enough coming directories for
// the read-ahead's workers to make the lists ahead of the run, which writes
// what a run in turn writes, a list that held lines and one spelt in lower
// case among them.
TEST(ManyAreasTest, ListsMadeAheadAreTheListsOfARunInTurn) {
  auto run = [](const std::vector<std::string>& extra) {
    TempTree tree;
    for (int i = 0; i < 700; ++i) {
      const std::string dir = "cd/D" + std::to_string(i);
      tree.MakeFile(dir + "/FILE.ZIP", static_cast<uint64_t>(10 * i), 1994, 1 + i % 12, 1);
      if (i % 7 == 3) continue;  // no list
      tree.WriteFile(dir + "/FILES.BBS", CrLf({"FILE.ZIP      here", "GONE.ZIP      not here"}));
    }
    tree.WriteFile("bbs/FILECFG.PRO", "");
    tree.WriteFile("bbs/LISTS/A650.BBS", CrLf({"OLD.ZIP      1 01-01-94  held before"}));
    tree.WriteFile("bbs/LISTS/a660.bbs", CrLf({"LOWER.ZIP    1 01-01-94  spelt otherwise"}));
    RunOptions options;
    options.cwd = tree.Path("bbs");
    options.env = {{"VORN_DRIVE_D", tree.Path("cd")}, {"VORN_DRIVE_C", tree.Path("bbs")}};
    std::vector<std::string> args = {"/A1", "/G1", "/PD:", "/NC:\\LISTS\\A"};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome outcome;
    outcome.result = RunVorn(args, options);
    for (const std::string dir : {"bbs", "bbs/LISTS"}) {
      for (const auto& entry : std::filesystem::directory_iterator(tree.Path(dir))) {
        const std::string name = entry.path().filename();
        if (name == "VORNRUN.JNL" || entry.is_directory()) continue;
        outcome.bbs[dir + "/" + name] = tree.ReadFile(dir + "/" + name);
      }
    }
    return outcome;
  };
  const Outcome in_turn = run({"--no-read-ahead"});
  ASSERT_EQ(in_turn.result.status, 0) << in_turn.result.err;
  ASSERT_EQ(in_turn.bbs.count("bbs/LISTS/A660.BBS"), 0u);
  const Outcome ahead = run({});
  EXPECT_EQ(ahead.result.status, in_turn.result.status);
  EXPECT_EQ(ahead.result.out, in_turn.result.out);
  EXPECT_EQ(ahead.result.err, in_turn.result.err);
  EXPECT_EQ(ahead.bbs, in_turn.bbs);
}

std::string LabelOf(const ::testing::TestParamInfo<Medium>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Media, SlowMediumTest,
                         ::testing::Values(Medium{"FastDisc", 0, 0}, Medium{"SlowDisc", 1, 300},
                                           Medium{"WorkersFailToList", 2, 300, "getdents64"},
                                           Medium{"WorkersFailToExamine", 2, 300, "fstatat"},
                                           Medium{"WorkersFailToReadLists", 2, 300, "pread"},
                                           Medium{"NoReadAhead", 0, 300, nullptr, true}),
                         LabelOf);

}  // namespace
}  // namespace vorn::testing
