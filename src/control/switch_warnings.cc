#include "control/switch_warnings.h"

#include <algorithm>
#include <string_view>

#include "control/switches.h"

namespace vorn {
namespace {

constexpr std::string_view kCodes[] = {"/A", "/G", "/P", "/N", "/C", "/F"};
// Switches whose value is a path or a file name.
constexpr std::string_view kPathCodes[] = {"/P", "/N", "/F"};

bool IsPathCode(std::string_view code) {
  return std::find(std::begin(kPathCodes), std::end(kPathCodes), code) != std::end(kPathCodes);
}

// Whether the first occurrence of `code` lies in the value of `outer`.
bool Inside(const RunState& state, std::string_view code, std::string_view outer) {
  size_t at = static_cast<size_t>(FindSwitch(state, code)) - 1;
  size_t begin = static_cast<size_t>(FindSwitch(state, outer)) + 1;
  return at >= begin && at < begin + SwitchValue(state, outer).size();
}

std::string InsideWarning(std::string_view code, std::string_view outer, std::string value) {
  std::string line = "the switch " + std::string(code) + " is read from inside the " +
                     std::string(outer) + " value " + value;
  if (IsPathCode(outer) && value.find('/') != std::string::npos) {
    std::replace(value.begin(), value.end(), '/', '\\');
    return line + ": DOS paths take backslashes, as in " + std::string(outer) + value +
           " (in a Unix shell, put it in single quotes or double each backslash)";
  }
  return line + ": put a blank between the switches";
}

}  // namespace

std::vector<std::string> SwitchWarnings(const RunState& state) {
  std::vector<std::string> warnings;
  for (std::string_view code : kCodes) {
    if (FindSwitch(state, code) == 0) continue;
    for (std::string_view outer : kCodes) {
      if (outer == code || FindSwitch(state, outer) == 0 || !Inside(state, code, outer)) continue;
      warnings.push_back(InsideWarning(code, outer, std::string(SwitchValue(state, outer))));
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
