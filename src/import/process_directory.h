#pragma once

// One collected CD directory becomes one file area: when the directory has
// its list file, one record is appended to FILECFG.PRO and the area's list
// file is written from it. A directory without a readable list file leaves
// no trace in any file.

#include "control/run_context.h"
#include "control/run_state.h"

namespace vorn {

// Reads CurrentPath, DirName and ListFileBase for the directory at hand and
// changes no field of the state. A failure that cannot be overcome ends the
// run (with the DOS error number as exit status).
void ProcessDirectory(const RunState& state, RunContext& context);

}  // namespace vorn
