#pragma once

// The layout most end-to-end tests run the program in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_support.h"

namespace vorn::testing {

// A CD on drive D: (cd/) and a BBS directory on drive C: (bbs/) holding an
// empty FILECFG.PRO and the list directory CDLIST; runs start in bbs/.
class CdAndBbsTest : public ::testing::Test {
 protected:
  CdAndBbsTest() {
    tree_.MakeDirectory("cd");
    MakeEmptyBbs(tree_, tree_.Path("cd"), &options_);
  }

  ProcessResult Run(const std::vector<std::string>& args) const { return RunVorn(args, options_); }
  std::string Config() const { return tree_.ReadFile("bbs/FILECFG.PRO"); }

  TempTree tree_;
  RunOptions options_;
};

}  // namespace vorn::testing
