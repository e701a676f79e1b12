// Each directory of the CD is read once for the whole run: the collection
// of the tree, the lookup of each list file by case and the resolving of
// every path below it all take the one listing, also where the host names
// are spelt otherwise (lower case, as a Linux mount of an ISO shows them).

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

// What the fault library counted, by call name.
std::map<std::string, long> CountsOf(const std::string& text) {
  std::map<std::string, long> counts;
  std::istringstream lines(text);
  std::string name;
  long count = 0;
  while (lines >> name >> count) counts[name] = count;
  return counts;
}

struct Disc {
  const char* label;
  bool lower;
  bool read_ahead;
};

void PrintTo(const Disc& disc, std::ostream* os) { *os << disc.label; }

class ListingsTest : public ::testing::TestWithParam<Disc> {};

TEST_P(ListingsTest, EachDirectoryIsReadOnce) {
  const Disc& disc = GetParam();
  auto spelt = [&](std::string name) {
    if (disc.lower) {
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name;
  };
  // Three levels, so paths are resolved through directories listed long
  // before (breadth-first) and through several at once.
  const std::vector<std::string> dirs = {"GAMES",          "TOOLS",           "GAMES/ACTION",
                                         "GAMES/PUZZLE",   "TOOLS/DISK",      "GAMES/ACTION/OLD",
                                         "TOOLS/DISK/NEW", "GAMES/PUZZLE/OLD"};
  TempTree tree;
  for (const std::string& dir : dirs) {
    tree.MakeFile("cd/" + spelt(dir + "/FILE1.ZIP"), 100, 1995, 5, 5);
    tree.WriteFile("cd/" + spelt(dir + "/FILES.BBS"),
                   CrLf({"FILE1.ZIP     here", "FILE2.ZIP     not here"}));
  }
  tree.WriteFile("bbs/FILECFG.PRO", "");
  tree.MakeDirectory("bbs/LISTS");
  RunOptions options;
  options.cwd = tree.Path("bbs");
  options.env = {{"VORN_DRIVE_D", tree.Path("cd")}, {"VORN_DRIVE_C", tree.Path("bbs")}};
  PreloadFaultShim(&options);
  options.env["VORN_FAULT_PATH"] = tree.Path("cd");
  options.env["VORN_FAULT_COUNT"] = tree.Path("counts");
  // The run's calls and its workers' alike.
  options.env["VORN_FAULT_THREADS"] = "all";
  std::vector<std::string> args = {"/A1", "/G1", "/PD:", "/NC:\\LISTS\\A"};
  if (!disc.read_ahead) args.push_back("--no-read-ahead");
  ProcessResult result = RunVorn(args, options);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  ASSERT_EQ(tree.ReadFile("bbs/FILECFG.PRO").size(), kFileAreaRecordSize * dirs.size());

  // A small directory is read by two calls: its entries, then the end,
  // by the run or by a worker whose reading the run takes.
  std::map<std::string, long> counts = CountsOf(tree.ReadFile("counts"));
  EXPECT_EQ(counts["getdents64"], 2 * static_cast<long>(dirs.size() + 1))
      << tree.ReadFile("counts");
  EXPECT_EQ(counts["opendir"], 0) << tree.ReadFile("counts");
}

std::string LabelOf(const ::testing::TestParamInfo<Disc>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Discs, ListingsTest,
                         ::testing::Values(Disc{"UpperCase", false, false},
                                           Disc{"LowerCase", true, false},
                                           Disc{"LowerCaseReadAhead", true, true}),
                         LabelOf);

}  // namespace
}  // namespace vorn::testing
