#pragma once

#include "control/long_options.h"
#include "control/run_main.h"

namespace vorn {

// The BBS's directory, the one that holds FILECFG.PRO, is the current one.
// 0, or 32 when another run holds it. A directory that cannot be locked at
// all (a network file system without flock) leaves the run to the locks of
// the files themselves, as before, with a note. A dry run writes nothing:
// it only tries the lock, and ends as the real run would while another
// holds it (whose journal it would read half written).
int LockTheBbs(RunParts& parts, const LongOptions& options);

}  // namespace vorn
