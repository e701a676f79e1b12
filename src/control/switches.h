#pragma once

// The command line: six switches, each a slash, a letter and the value right
// after it up to the next blank, read from the upper-cased first 80
// characters of the command tail.
//
//   /A access level   /G group   /P CD path   /N list-file prefix   (required)
//   /C start column (14)   /F name of the CD's list files (FILES.BBS)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_state.h"
#include "ui/console.h"

namespace vorn {

// The command tail as DOS hands it over: the arguments (those that are not
// our own options) joined by single blanks after one leading blank; empty
// without arguments.
std::string CommandTail(const std::vector<std::string>& arguments);

// CommandLine := the tail upper-cased (a to z only), cut or filled to 80.
void ReadCommandLine(RunState& state, std::string_view tail);
bool HasRequiredSwitches(const RunState& state);
void PrintUsage(Console& console);
// Reads /A, /F, /G, /C, /N and /P in this order. False, with a message in
// `problem`, when a value cannot be used: a start column outside the FIL
// record, or a /P path that does not fit CurrentPath with its backslash.
bool ReadSwitches(RunState& state, std::string* problem);

// 1-based position of the first occurrence of the two characters, or 0.
int FindSwitch(const RunState& state, std::string_view code);
// The value after a present switch, up to a blank or the end of the line.
std::string_view SwitchValue(const RunState& state, std::string_view code);
// The decimal number at the start of the text (sign, digits, point, exponent
// with E or D), made whole toward zero; 0 when the text does not start with
// one. Limited to the signed 32-bit range.
int32_t SwitchNumber(std::string_view text);

}  // namespace vorn
