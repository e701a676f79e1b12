#pragma once

// Runs that import one drive D: into a BBS of their own, compared with each
// other: the same tree served by another kind of drive must give the same
// console, records and lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "doubles/host_files.h"
#include "process_support.h"

namespace vorn::testing {

// What the import of a drive leaves: its output and the BBS's files.
struct DriveImport {
  ProcessResult result;
  std::string filecfg;
  std::map<std::string, std::string> lists;  // CDLIST's files by name
};

inline void ExpectSameRun(const DriveImport& got, const DriveImport& want,
                          const std::string& what) {
  EXPECT_EQ(got.result.status, want.result.status) << what << "\n" << got.result.err;
  EXPECT_EQ(got.result.out, want.result.out) << what;
  EXPECT_EQ(got.filecfg, want.filecfg) << what;
  EXPECT_EQ(got.lists, want.lists) << what;
}

// The import of D: into `bbs` (below `tree`, with FILECFG.PRO and CDLIST
// made already) as `options` run it, with the arguments `more` after the
// switches.
inline DriveImport ImportDriveD(const TempTree& tree, const std::string& bbs,
                                const RunOptions& options,
                                const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"/A10", "/G2", "/PD:", "/NC:\\CDLIST\\B"};
  args.insert(args.end(), more.begin(), more.end());
  DriveImport outcome;
  outcome.result = RunVorn(args, options);
  outcome.filecfg = tree.ReadFile(bbs + "/FILECFG.PRO");
  for (const auto& entry : std::filesystem::directory_iterator(tree.Path(bbs + "/CDLIST"))) {
    outcome.lists[entry.path().filename().string()] = ReadHostFile(entry.path());
  }
  return outcome;
}

}  // namespace vorn::testing
