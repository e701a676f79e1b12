#pragma once

// Standard error as a terminal a run may show its progress on: one line,
// rewritten in place with a carriage return, while standard output goes
// to a file or a pipe. Only a terminal whose type takes plain text with a
// carriage return (not TERM=dumb), and only while the run is in its
// foreground: a run sent to the background leaves it alone.

namespace vorn {

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();
// Whether standard error is a terminal of a type that can show the line.
bool StandardErrorTakesProgress();
// Whether the run's process group is the foreground group of the terminal
// on standard error.
bool StandardErrorInForeground();
// The columns of the terminal on standard error; 0 when it does not say.
int StandardErrorColumns();

}  // namespace vorn
