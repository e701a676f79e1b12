#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

constexpr size_t kReportLineWidth = 45;

// Splits a report into the lines the halt window shows. A word is a run of
// characters other than blank, TAB, CR and LF; words on a line are separated
// by one blank; a word starts a new line when the line, with the blank and the
// word, would reach kReportLineWidth characters; a CR or LF after a word ends the
// line, and several in a row give no empty line. A word longer than 45
// characters is split into pieces of 45 so that no line is longer.
std::vector<std::string> SplitReportLines(std::string_view report);

}  // namespace vorn
