#pragma once

// The command line: six switches, each a slash, a letter and the value right
// after it up to the next blank, read from the upper-cased first 80
// characters of the command tail. SwitchTable lists them; the usage text and
// its check, the reading, the warnings, --help, the manual page and the
// README all go by it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/run_state.h"
#include "ui/console.h"

namespace vorn {

enum class SwitchValueKind {
  kNumber,    // read with SwitchNumber
  kPath,      // a DOS path, taken as typed
  kFileName,  // a DOS file name, taken as typed
};

// One DOS switch of the command line.
struct SwitchDefinition {
  std::string_view code;  // the slash and the letter, as FindSwitch looks for them
  bool required;          // without it the usage is shown and nothing is read
  SwitchValueKind kind;
  // A number is stored in a field of this many bits (its low bits), read
  // back unsigned: 16 for the access level, 8 for the group; 0 when the
  // number is stored whole.
  unsigned field_bits;
  // The value of an optional switch that is absent, and of one whose value is
  // empty when `empty_is_absent`.
  std::string_view absent_value;
  bool empty_is_absent;
  // Where the value goes: sets the switch's field of RunState.
  void (*store)(RunState& state, std::string_view value);
  std::string_view placeholder;  // the value's name in --help, as in /A<level>
  std::string_view help;         // how its line in --help begins
  std::string_view usage_name;   // the value's name in the usage, as in /A"ACCESS LEVEL"
  std::string_view example;      // its value in the usage's example
};

// Every switch, in the order --help and the usage show them.
std::span<const SwitchDefinition> SwitchTable();

// The command tail as DOS hands it over: the arguments (those that are not
// our own options) joined by single blanks after one leading blank; empty
// without arguments.
std::string CommandTail(const std::vector<std::string>& arguments);

// Whether the tail asks for the help the DOS way: "/?" and nothing else
// (blanks aside). Among other arguments "/?" is no switch and changes
// nothing, as before.
bool AsksForHelp(std::string_view tail);

// CommandLine := the tail upper-cased (a to z only), cut or filled to 80.
void ReadCommandLine(RunState& state, std::string_view tail);
bool HasRequiredSwitches(const RunState& state);
// The usage shown when a required switch is missing: its syntax line and
// its example, each switch in the order of SwitchTable, in CR LF lines and
// an empty one after them.
std::string UsageText();
void PrintUsage(Console& console);
// For a command line with the required switches: stores the value of every
// switch, or the value that stands for it, in its
// field (each switch has a field of its own, so the order does not matter).
// False, with a message in `problem`, when a value cannot be used: a start
// column outside the FIL record, or a /P path that does not fit CurrentPath
// with its backslash.
bool ReadSwitches(RunState& state, std::string* problem);

// 1-based position of the first occurrence of the two characters, or 0.
int FindSwitch(const RunState& state, std::string_view code);
// The value after a present switch, up to a blank or the end of the line.
std::string_view SwitchValue(const RunState& state, std::string_view code);
// SwitchValue up to the next switch code in it: /A35/G1 gives /A 35, the
// part that is the switch's own (SwitchNumber reads no further either).
std::string_view OwnSwitchValue(const RunState& state, std::string_view code);
// The decimal number at the start of the text (sign, digits, point, exponent
// with E or D), made whole toward zero; 0 when the text does not start with
// one. Limited to the signed 32-bit range.
int32_t SwitchNumber(std::string_view text);
// How many characters of the text SwitchNumber reads as its number; 0 when
// the text does not start with one.
size_t SwitchNumberLength(std::string_view text);

}  // namespace vorn
