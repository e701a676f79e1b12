/*
 * Finds switch codes that lie inside another switch's value, and a /P value that already ends in a
 * backslash. FindSwitch takes the first place where the two characters stand, so a slash in a path
 * can pass for a switch; comparing positions in the same line shows it. ReadCommandLine must have
 * filled the state, which is only read here.
 */
#include "control/switch_warnings.h"

#include <algorithm>
#include <string_view>

#include "control/switches.h"

namespace vorn {
namespace {

// Whether the first occurrence of `code` lies in the value of `outer`.
bool Inside(const RunState& state, std::string_view code, std::string_view outer) {
  // Both switches must be present. FindSwitch counts from 1, so less one is the slash and plus one
  // the first character of the value, both from 0. In " /G1/A35" /A is at 4 and the value of /G
  // covers 3 to 7, so /A is inside.
  size_t at = static_cast<size_t>(FindSwitch(state, code)) - 1;
  size_t begin = static_cast<size_t>(FindSwitch(state, outer)) + 1;
  return at >= begin && at < begin + SwitchValue(state, outer).size();
}

std::string InsideWarning(std::string_view code, const SwitchDefinition& outer, std::string value) {
  std::string line = "the switch " + std::string(code) + " is read from inside the " +
                     std::string(outer.code) + " value " + value;
  // A path or a file name with slashes was most likely meant with backslashes.
  if (outer.kind != SwitchValueKind::kNumber && value.find('/') != std::string::npos) {
    // `line` was built before this, so it still quotes the value as typed; only the suggestion
    // gets backslashes.
    std::replace(value.begin(), value.end(), '/', '\\');
    return line + ": DOS paths take backslashes, as in " + std::string(outer.code) + value +
           " (in a Unix shell, put it in single quotes or double each backslash)";
  }
  return line + ": put a blank between the switches";
}

}  // namespace

std::vector<std::string> SwitchWarnings(const RunState& state) {
  std::vector<std::string> warnings;
  for (const SwitchDefinition& inner : SwitchTable()) {
    if (FindSwitch(state, inner.code) == 0) continue;
    for (const SwitchDefinition& outer : SwitchTable()) {
      // The presence test must come before Inside, which subtracts from the position.
      if (outer.code == inner.code || FindSwitch(state, outer.code) == 0 ||
          !Inside(state, inner.code, outer.code)) {
        continue;
      }
      warnings.push_back(
          InsideWarning(inner.code, outer, std::string(SwitchValue(state, outer.code))));
      // One warning per inner switch is enough. In " /G1/A35/C14" the values of both /A and /G
      // hold /C; /A comes first in the table and is the one named.
      break;
    }
  }
  if (FindSwitch(state, "/P") != 0) {
    std::string_view path = SwitchValue(state, "/P");
    if (!path.empty() && path.back() == '\\') {
      std::string_view bare = path.substr(0, path.find_last_not_of('\\') + 1);
      warnings.push_back("the /P value " + std::string(path) +
                         " ends in a backslash and one more is added, so every area path gets "
                         "a doubled backslash: give it as /P" +
                         std::string(bare.empty() ? "\\" : bare));
    }
  }
  return warnings;
}

}  // namespace vorn
