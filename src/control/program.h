#pragma once

namespace vorn {

// The whole program: wires the host's files, the screen and the console
// together, prepares the screen and runs the job. Returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace vorn
