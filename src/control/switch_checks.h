#pragma once

// Command lines that would run, but not as the user meant: checked before
// anything is read from the disc. A refusal is one message that names the
// switch and what was given; a warning says what will be stored.

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/run_state.h"

namespace vorn {

// Only the first 80 characters of the tail are read. When the cut drops a
// switch or shortens its value, the message: which switches, the 80
// characters read and what falls after them. Empty when nothing is lost.
std::string CutTailProblem(std::string_view tail);

// For a command line with the required switches: the message for a number
// switch whose value is not a number (/AABC, /A3S, /G1X), empty when every
// one is. A value that is a number but does not fit its field draws a
// warning in `warnings` with what will be stored (-1 as 65535, a group of
// 257 as 1).
std::string CheckSwitchNumbers(const RunState& state, std::vector<std::string>* warnings);

// Which required switches are missing, and where to read about them.
std::string MissingSwitchesNote(const RunState& state);

// A hint for a path value that holds a drive and no backslash at all
// (/NC:PBCDBBSPIER): a Unix shell takes unquoted backslashes away. Empty
// for any other value; begins with ": " otherwise.
std::string BackslashesRemovedHint(std::string_view code, std::string_view value);

}  // namespace vorn
