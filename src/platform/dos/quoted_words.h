#pragma once

// A line split into words as DOSBox and cue sheets split theirs: at blanks
// and tabs, a word in double quotes kept whole (blanks and all) without its
// quotes; a quote left open runs to the end of the line.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

std::vector<std::string> QuotedWords(std::string_view line);

}  // namespace vorn
