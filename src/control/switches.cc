/*
 * Holds the table of switches and reads their values out of the command line. ReadCommandLine has
 * to run first: it puts the tail, cut and in upper case, into RunState, where FindSwitch and
 * SwitchValue search it. ReadSwitches then goes down the table, hands each value to the entry's
 * store function, and checks the start column and the path length at the end. The usage text is
 * built from the same table, so an entry added there is both read and shown.
 */
#include "control/switches.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "datafiles/dir_path.h"
#include "datafiles/import_file.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// /C names a column of the FIL record.
constexpr int32_t kMaxStartColumn = static_cast<int32_t>(kFilRecordSize);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns `i` unchanged when no digit stands there; SwitchNumberLength tells an empty run of
// digits by that.
size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The numbers keep their low 16 bits.
void StoreAccessLevel(RunState& state, std::string_view value) {
  // 40000 becomes -25536 in the cast, the same 16 bits that read back unsigned as 40000.
  state.AccessLevel = static_cast<int16_t>(SwitchNumber(value));
}
void StoreGroupNumber(RunState& state, std::string_view value) {
  state.GroupNumber = static_cast<int16_t>(SwitchNumber(value));
}
// Handed on without a cut, so that the range test in ReadSwitches sees the number given: in 16
// bits, 65550 would pass as 14.
void StoreStartColumn(RunState& state, std::string_view value) {
  state.StartColumn = SwitchNumber(value);
}
// The path is given without its backslash; one is always added, so D:
// becomes D:\ and an empty value the root of the current drive.
void StoreCdPath(RunState& state, std::string_view value) {
  std::string path(value);
  path.push_back('\\');
  state.CurrentPath.Assign(path);
}
void StoreListNamePrefix(RunState& state, std::string_view value) {
  state.ListNamePrefix.Assign(value);
}
void StoreCdListName(RunState& state, std::string_view value) { state.CdListName.Assign(value); }

using Store = void (*)(RunState&, std::string_view);

// How a switch is named in --help and in the usage.
struct SwitchNames {
  std::string_view placeholder;
  std::string_view help;
  std::string_view usage_name;
  std::string_view example;
};

// A required switch has no value to stand in for it: ValueOf gives an empty text whether it is
// absent or empty.
constexpr SwitchDefinition Required(std::string_view code, SwitchValueKind kind,
                                    unsigned field_bits, Store store, SwitchNames names) {
  return {.code = code,
          .required = true,
          .kind = kind,
          .field_bits = field_bits,
          .absent_value = "",
          .empty_is_absent = false,
          .store = store,
          .placeholder = names.placeholder,
          .help = names.help,
          .usage_name = names.usage_name,
          .example = names.example};
}

// What an empty value of an optional switch gives.
enum class WhenEmpty { kEmpty, kAsAbsent };

// No width is given for an optional switch; the 0 makes CheckSwitchNumbers compare the number
// unmasked.
constexpr SwitchDefinition Optional(std::string_view code, SwitchValueKind kind,
                                    std::string_view absent_value, WhenEmpty empty, Store store,
                                    SwitchNames names) {
  return {.code = code,
          .required = false,
          .kind = kind,
          .field_bits = 0,
          .absent_value = absent_value,
          .empty_is_absent = empty == WhenEmpty::kAsAbsent,
          .store = store,
          .placeholder = names.placeholder,
          .help = names.help,
          .usage_name = names.usage_name,
          .example = names.example};
}

// Codes must be in upper case, as the stored line is, and two characters long, as SwitchValue and
// OwnSwitchValue reckon. The order is that of the usage text, the warnings and the list of missing
// switches. field_bits serves the warnings; the store functions do not look at it.
constexpr SwitchDefinition kSwitches[] = {
    Required("/A", SwitchValueKind::kNumber, 16, StoreAccessLevel,
             {"level", "access level of every new area", "ACCESS LEVEL", "35"}),
    Required("/G", SwitchValueKind::kNumber, 8, StoreGroupNumber,
             {"group", "group number of every new area", "GROUP #1", "1"}),
    Required("/P", SwitchValueKind::kPath, 0, StoreCdPath,
             {"path", "CD directory whose subdirectories become areas", "PATH", "D:"}),
    Required(
        "/N", SwitchValueKind::kPath, 0, StoreListNamePrefix,
        {"prefix", "drive, path and start of the list file names", "NAME", "C:\\PB\\CDBBS\\PIER"}),
    Optional("/C", SwitchValueKind::kNumber, "14", WhenEmpty::kAsAbsent, StoreStartColumn,
             {"column", "column where descriptions start in the CD's lists", "START COL", "14"}),
    Optional("/F", SwitchValueKind::kFileName, "FILES.BBS", WhenEmpty::kEmpty, StoreCdListName,
             {"name", "name of the list in each CD directory", "FILES.BBS", "FILES.BBS"}),
};

// The value a switch gives: what follows its letter, or the value that
// stands for it when it is absent (or empty, for some).
std::string_view ValueOf(const RunState& state, const SwitchDefinition& entry) {
  // Asked first because SwitchValue needs a code that is on the line.
  if (FindSwitch(state, entry.code) == 0) return entry.absent_value;
  std::string_view value = SwitchValue(state, entry.code);
  // So /C with nothing after it gives 14, while an empty /F stays an empty name.
  return value.empty() && entry.empty_is_absent ? entry.absent_value : value;
}

}  // namespace

std::span<const SwitchDefinition> SwitchTable() { return kSwitches; }

// Each argument gets a blank before it: /A35 and /G1 give " /A35 /G1". An argument that holds a
// blank is not quoted, so SwitchValue ends its value there.
std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    tail.push_back(' ');
    tail.append(argument);
  }
  return tail;
}

bool AsksForHelp(std::string_view tail) {
  size_t first = tail.find_first_not_of(' ');
  size_t last = tail.find_last_not_of(' ');
  // /? has to stand alone between the blanks; "/A35 /?" does not ask for help. The test for npos
  // comes first because substr throws on a position past the end.
  return first != std::string_view::npos && tail.substr(first, last - first + 1) == "/?";
}

void ReadCommandLine(RunState& state, std::string_view tail) {
  // What does not fit is dropped here without a word; CutTailProblem is what tells of it.
  state.CommandLine.Assign(DosUpper(tail.substr(0, state.CommandLine.kSize)));
}

// Gives the position counted from 1, so that 0 can mean absent. The first match anywhere counts:
// in /NC:/CDLIST the /C is found inside the /N value.
int FindSwitch(const RunState& state, std::string_view code) {
  size_t at = state.CommandLine.view().find(code);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool HasRequiredSwitches(const RunState& state) {
  for (const SwitchDefinition& entry : kSwitches) {
    if (entry.required && FindSwitch(state, entry.code) == 0) return false;
  }
  return true;
}

// Call it only for a code that FindSwitch finds. In " /A35" the slash is at position 2 counted
// from 1, so start is 3, the index of the digit 3. For an absent code start would be 1, which
// takes unrelated text for a value, and on an empty line substr throws.
std::string_view SwitchValue(const RunState& state, std::string_view code) {
  std::string_view line = state.CommandLine.view();
  size_t start = static_cast<size_t>(FindSwitch(state, code)) + 1;  // 0-based, after the letter
  size_t end = start;
  while (end < line.size() && line[end] != ' ') ++end;
  return line.substr(start, end - start);
}

// Ends the value where any switch code begins: for /G in /G1/A35, SwitchValue gives 1/A35 and this
// gives 1. The values stored by ReadSwitches are not cut this way; there SwitchNumber stops at the
// slash by itself.
std::string_view OwnSwitchValue(const RunState& state, std::string_view code) {
  std::string_view value = SwitchValue(state, code);
  for (size_t at = 0; at + 1 < value.size(); ++at) {
    for (const SwitchDefinition& entry : kSwitches) {
      if (value.substr(at, 2) == entry.code) return value.substr(0, at);
    }
  }
  return value;
}

// Measures the longest start of the text that reads as a number: an optional sign, digits with or
// without a point, and an exponent after E or D. 3S gives 1, 3.9 gives 3, and text without a digit
// gives 0.
size_t SwitchNumberLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t int_end = SkipDigits(text, i);
  size_t end = int_end;
  if (end < text.size() && text[end] == '.') end = SkipDigits(text, end + 1);
  // Digits on one side of the point are enough: "3." and ".5" count, a lone point does not.
  // int_end + 1 is the place right after the point.
  bool has_digits = int_end > i || end > int_end + 1;
  if (!has_digits) return 0;
  if (end < text.size() && (text[end] == 'E' || text[end] == 'D')) {
    size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    size_t exp_end = SkipDigits(text, e);
    // An exponent mark without digits stays outside the number, so 1E+ has length 1.
    if (exp_end > e) end = exp_end;
  }
  return end;
}

int32_t SwitchNumber(std::string_view text) {
  size_t end = SwitchNumberLength(text);
  if (end == 0) return 0;
  std::string number(text.substr(0, end));
  for (char& c : number) {
    // strtold knows no D as an exponent mark; 2D1 has to reach it as 2E1 to give 20.
    if (c == 'D') c = 'E';
  }
  long double value = std::strtold(number.c_str(), nullptr);
  value = std::trunc(value);
  // Converting a floating value outside int32_t is undefined, so both ends are clamped first. 1E99
  // gives 2147483647, and so does a number so large that strtold returns infinity.
  if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(value < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string UsageText() {
  std::string syntax = "VORN";
  std::string example = "Example: VORN";
  for (const SwitchDefinition& entry : kSwitches) {
    // The syntax line shows the name in quotes, as /A"ACCESS LEVEL", and the example line the
    // value joined to the code, as /A35.
    syntax.append(" ").append(entry.code).append("\"").append(entry.usage_name).append("\"");
    example.append(" ").append(entry.code).append(entry.example);
  }
  return "Syntax:\r\n" + syntax + "\r\n" + example + "\r\n\r\n";
}

void PrintUsage(Console& console) { ConsoleWrite(console, UsageText()); }

// Expects a line on which HasRequiredSwitches holds, since the /P value is read again below. On
// false the message is in *problem, and the state has taken the new values all the same.
bool ReadSwitches(RunState& state, std::string* problem) {
  for (const SwitchDefinition& entry : kSwitches) entry.store(state, ValueOf(state, entry));

  // Text that is no number was stored as 0, so it is refused here along with a real 0.
  if (state.StartColumn < 1 || state.StartColumn > kMaxStartColumn) {
    *problem = "the start column /C" + std::to_string(state.StartColumn) + " is outside 1 to " +
               std::to_string(kMaxStartColumn);
    return false;
  }
  // CurrentPath keeps only what fits: the whole path is measured.
  const std::string path = std::string(SwitchValue(state, "/P")) + '\\';
  // The added backslash counts, so the path as typed may be at most kMaxDirPathLength - 1
  // characters long.
  if (path.size() > kMaxDirPathLength) {
    *problem = "the /P path " + path + " is longer than " + std::to_string(kMaxDirPathLength) +
               " characters";
    return false;
  }
  return true;
}

}  // namespace vorn
