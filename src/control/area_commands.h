#pragma once

// The commands that look at the areas a BBS holds instead of importing:
// --areas and --check-areas. They read FILECFG.PRO in the current
// directory, need no switches, take no lock and write nothing to the BBS.

#include "control/long_options.h"

namespace vorn {

// Whether the command line asks for one of them.
bool AsksForAreaCommand(const LongOptions& options);

// Runs the one asked for on the host's drives. Returns the exit status.
int RunAreaCommand(const CommandLineArguments& arguments);

}  // namespace vorn
