#pragma once

// Runs of vorn.exe (scripts/build-windows) under wine beside the Linux
// build's, on two copies of one tree: what the Windows build writes and
// prints must be the Linux build's bytes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::testing {

// Why vorn.exe cannot be run here (no vorn.exe, no wine), or empty.
std::string WhyNoWindowsRun();

#define REQUIRE_WINDOWS_BUILD() \
  if (std::string why = ::vorn::testing::WhyNoWindowsRun(); !why.empty()) GTEST_SKIP() << why

// The Windows path wine gives a host path: Z: is the host's root.
std::string WinePath(const std::string& host_path);

// `options` made to run vorn.exe under wine: the program, wine's prefix,
// and each VORN_DRIVE_X and VORN_DOSBOX_CONF given as a Windows path.
RunOptions UnderWine(RunOptions options);

// Every file below `dir` of the tree, by its path from there, and its bytes.
std::map<std::string, std::string> FilesBelow(const TempTree& tree, const std::string& dir);

// One tree laid out twice, run by both builds.
struct BothRuns {
  TempTree linux_tree;
  TempTree windows_tree;
  RunOptions linux_options;
  RunOptions windows_options;
  ProcessResult linux_result;
  ProcessResult windows_result;
};

// Lays the tree out with `lay_out` in both copies, with the BBS of
// MakeEmptyBbs and drive D: at `drive_d` (a path of the tree).
void LayOutBoth(const std::function<void(const TempTree&)>& lay_out, const std::string& drive_d,
                BothRuns* runs);
// Runs both builds with `args`.
void RunBoth(const std::vector<std::string>& args, BothRuns* runs);
// The two runs gave the same status, standard output and BBS files.
void ExpectSameBytes(const BothRuns& runs);

}  // namespace vorn::testing
