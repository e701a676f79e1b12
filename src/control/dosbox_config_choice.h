#pragma once

// The DOSBox configuration that --dosbox-conf without a file stands for:
// the newest dosbox-VERSION.conf in the directory where DOSBox keeps them
// (platform/host_process/dosbox_directory.h). Each DOSBox version writes a file of
// its own name there (dosbox-0.74-3.conf), and an older version's file
// stays after an update, so the newest version is the one in use.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Whether `name` is dosbox-VERSION.conf, in either case.
bool IsDosboxConfigName(std::string_view name);

// Whether configuration `a` is of an older version than `b`: their
// versions compared piece by piece, a run of digits as a number, so
// 0.74-3 is newer than 0.74-2 and 0.74, and 0.100 newer than 0.74.
bool OlderDosboxConfig(std::string_view a, std::string_view b);

struct DosboxConfigChoice {
  std::string path;  // the chosen file; empty when there is none
  int count = 0;     // how many dosbox-*.conf the directory holds
};

// The newest configuration in the host directory `dir`. False and *why
// when the directory cannot be read.
bool ChooseDosboxConfig(const std::string& dir, DosboxConfigChoice* choice, std::string* why);

}  // namespace vorn
