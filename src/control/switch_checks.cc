/*
 * Finds command lines that would be read otherwise than they were typed, and words the message for
 * them. CutTailProblem works on the raw tail and compares each switch in it with the part that
 * fits the command line field. CheckSwitchNumbers works on the line already read into RunState: it
 * returns a refusal for a value that is no number and collects warnings for numbers stored
 * otherwise than typed. The switches come from SwitchTable, so an entry added there is checked
 * here too.
 */
#include "control/switch_checks.h"

#include <cstdint>

#include "control/switches.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// Taken from the field itself, so the cut measured here is the one ReadCommandLine makes.
constexpr size_t kReadLength = decltype(RunState::CommandLine)::kSize;

// The value after the first `code` in `line`, up to a blank or the end:
// what SwitchValue gives on a line of that length.
bool ValueIn(std::string_view line, std::string_view code, std::string_view* value) {
  // The first match counts, even inside another switch's value, just as in FindSwitch.
  size_t at = line.find(code);
  if (at == std::string_view::npos) return false;
  size_t start = at + code.size();
  size_t end = line.find(' ', start);
  *value = line.substr(start, end == std::string_view::npos ? end : end - start);
  return true;
}

// "a", "a and b", "a, b and c".
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// What a number gives in a field of `bits` bits, read back unsigned.
int64_t StoredIn(int32_t number, unsigned bits) {
  // A width of 0 means no limit: the number stays whole, with its sign.
  if (bits == 0) return number;
  // The mask keeps the low bits: 257 in 8 bits gives 1, -1 in 16 bits gives 65535. `bits` must
  // stay below 32, since a wider shift of a uint32_t is undefined.
  return static_cast<int64_t>(static_cast<uint32_t>(number) & ((uint32_t{1} << bits) - 1));
}

// The digits as typed, without a plus or leading zeros: "+007" is "7".
// Empty when the text is not a plain whole number (a point, an exponent).
std::string PlainInteger(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  // A sign alone is no number.
  if (i == text.size()) return "";
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return "";
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  std::string digits(text.substr(i));
  // A minus is kept, so that -1 differs from the stored 65535; -0 becomes 0, as a stored zero is
  // printed.
  return negative && digits != "0" ? "-" + digits : digits;
}

}  // namespace

std::string CutTailProblem(std::string_view tail) {
  if (tail.size() <= kReadLength) return "";
  // In upper case before the search, as the codes in the table are, so that /f is found as /F. The
  // message quotes the tail as typed.
  const std::string whole = DosUpper(tail);
  const std::string_view read = std::string_view(whole).substr(0, kReadLength);
  std::vector<std::string> lost;
  for (const SwitchDefinition& entry : SwitchTable()) {
    std::string_view full_value;
    if (!ValueIn(whole, entry.code, &full_value)) continue;
    std::string_view read_value;
    // A code that the cut splits counts as dropped: with the slash as character 80 and the letter
    // as 81, the part read no longer holds it.
    if (!ValueIn(read, entry.code, &read_value)) {
      lost.push_back("drops " + std::string(entry.code));
    } else if (read_value != full_value) {
      lost.push_back("cuts the " + std::string(entry.code) + " value " + std::string(full_value) +
                     " to " + std::string(read_value));
    }
  }
  if (lost.empty()) return "";
  return "the command line is " + std::to_string(tail.size()) +
         " characters long and only its first " + std::to_string(kReadLength) +
         " are read, which " + Joined(lost) + ": read \"" +
         std::string(tail.substr(0, kReadLength)) + "\", after them \"" +
         std::string(tail.substr(kReadLength)) +
         "\"; shorten it (a shorter /P path or /N prefix, /C and /F left out where the defaults "
         "serve); nothing was written";
}

std::string CheckSwitchNumbers(const RunState& state, std::vector<std::string>* warnings) {
  for (const SwitchDefinition& entry : SwitchTable()) {
    if (entry.kind != SwitchValueKind::kNumber || FindSwitch(state, entry.code) == 0) continue;
    // A switch joined to it (/A35/G1) is its own.
    std::string value(OwnSwitchValue(state, entry.code));
    // An empty value stands for the default, or for 0 as it always has.
    if (value.empty()) continue;
    // The length tells how much of the start reads as a number: 1 of 2 characters for 3S, 0 of 3
    // for ABC.
    if (SwitchNumberLength(value) != value.size()) {
      // The first refusal ends the check; warnings collected before it stay in the list. The
      // example in the message is the switch's default, or without one a 1 for an 8-bit field and
      // 35 otherwise.
      return "the " + std::string(entry.code) + " value " + value +
             " is not a number: give it as digits, as in " + std::string(entry.code) +
             std::string(entry.absent_value.empty() ? (entry.field_bits == 8 ? "1" : "35")
                                                    : entry.absent_value) +
             "; nothing was written";
    }
    int32_t number = SwitchNumber(value);
    int64_t stored = StoredIn(number, entry.field_bits);
    // Compared as text, so +007 passes as 7, while 3.9 and 1E1 give an empty string here and draw
    // a warning. A number beyond int32_t was clamped by SwitchNumber, so its digits differ too.
    if (PlainInteger(value) == std::to_string(stored)) continue;
    std::string line = "the " + std::string(entry.code) + " value " + value + " is stored as " +
                       std::to_string(stored);
    if (entry.field_bits != 0) {
      line += " (the field holds 0 to " + std::to_string((int64_t{1} << entry.field_bits) - 1) +
              " and keeps the low " + std::to_string(entry.field_bits) + " bits)";
    }
    warnings->push_back(line);
  }
  return "";
}

// Expects at least one required switch to be missing, as when HasRequiredSwitches gives false: an
// empty list is not handled apart.
std::string MissingSwitchesNote(const RunState& state) {
  std::vector<std::string> missing;
  for (const SwitchDefinition& entry : SwitchTable()) {
    if (entry.required && FindSwitch(state, entry.code) == 0) {
      missing.push_back(std::string(entry.code));
    }
  }
  return std::string(missing.size() == 1 ? "the required switch " : "the required switches ") +
         Joined(missing) + (missing.size() == 1 ? " is" : " are") +
         " missing: see vorn --help; nothing was written";
}

std::string BackslashesRemovedHint(std::string_view code, std::string_view value) {
  // A bare D: has lost nothing, hence the three characters. One slash or backslash anywhere shows
  // that the separators came through.
  if (value.size() < 3 || value[1] != ':' || value.find_first_of("\\/") != std::string_view::npos) {
    return "";
  }
  return ": " + std::string(code) + std::string(value) +
         " holds a drive but no backslash at all, so the shell probably removed the "
         "backslashes (in a Unix shell, put the value in single quotes or double each "
         "backslash)";
}

}  // namespace vorn
