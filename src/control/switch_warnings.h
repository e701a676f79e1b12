#pragma once

// Values that look mistyped. They change nothing of what the switches mean;
// the run only says what it read, so that the user can mend the command line.

#include <string>
#include <vector>

#include "datafiles/run_state.h"

namespace vorn {

// One line per doubtful value of the command line in `state` (read by
// ReadCommandLine): a switch code found inside another switch's value, as
// /C in /NC:/CDLIST/DISC, and a /P value ending in a backslash.
std::vector<std::string> SwitchWarnings(const RunState& state);

}  // namespace vorn
