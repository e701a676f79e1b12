#pragma once

// What must hold of the BBS's files after any run, however it ended: the
// old bytes kept, FILECFG.PRO grown by whole 266-byte records only, every
// list file grown by whole CR LF lines only, and what was added a part of
// what a clean run adds.

#include <map>
#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::testing {

// FILECFG.PRO and the files of the list directory, as bytes.
struct BbsFiles {
  std::string config;
  std::map<std::string, std::string> lists;  // by host name
};

BbsFiles ReadBbsFiles(const TempTree& tree, const std::string& config, const std::string& list_dir);

// What is wrong with `after`, a run's result over `before`; empty when it
// holds. With `clean` (the files after a run that nothing disturbed), the
// added records must be some of the clean run's, in its order, and the
// added lines of each list some of its lines, in order.
std::vector<std::string> BrokenInvariants(const BbsFiles& before, const BbsFiles& after,
                                          const BbsFiles* clean);

// True when `after` holds everything that `clean` holds.
bool WroteEverything(const BbsFiles& after, const BbsFiles& clean);

// The problems, one a line, for a failure message.
std::string Joined(const std::vector<std::string>& problems);

// A small BBS over a CD of three directories with lists (A, B, A\C), an
// existing FILECFG.PRO of two records and an existing list file DISC1.BBS
// for B: drives D: (cd/) and C: (bbs/), the list prefix C:\CDLIST\DISC.
void MakeSmallBbs(const TempTree& tree, RunOptions* options);
extern const std::vector<std::string> kSmallBbsArgs;

// A CD in `dir` of `areas` directories with lists, two levels deep, each
// list of 40 entries of which 10 files are present.
void MakeLargeCd(const TempTree& tree, const std::string& dir, int areas);
// The BBS half of the small BBS: bbs/ with its old FILECFG.PRO and DISC1.BBS.
void MakeBbs(const TempTree& tree, const std::string& cd, RunOptions* options);

}  // namespace vorn::testing
