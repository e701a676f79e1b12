#pragma once

// Where DOSBox keeps its configuration on this host: ~/.dosbox here,
// %LOCALAPPDATA%\DOSBox on Windows (platform/win/). DOSBox writes it there
// as dosbox-VERSION.conf.

#include <string>

namespace vorn {

struct DosboxDirectory {
  std::string path;      // the host path; empty when `variable` is not set
  const char* variable;  // the environment variable it comes from
  std::string shown;     // as the user writes it: "~/.dosbox"
};

DosboxDirectory DosboxConfigDirectory();

}  // namespace vorn
