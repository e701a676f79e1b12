#pragma once

#include <string_view>
#include <vector>

#include "datafiles/list_line_columns.h"

namespace vorn {

constexpr size_t kDescLineWidth = ListLineColumns::kDescription;

// Cuts positions S to E (1-based, S <= E) of a list line into lines of at
// most `width` characters (44: a first line's description), breaking at
// blanks. Each window ends at the last blank among the `width` positions
// after the line's first one, and that blank is dropped; without one (a
// word longer than a line), `width` characters are cut regardless of words.
// Positions past the end of the line count as blanks. Lines lose their
// trailing blanks. There is no limit on the number of lines: a long
// description is kept whole. Returns how many words were cut.
size_t WrapDescription(std::string_view line, size_t s, size_t e,
                       std::vector<std::string_view>* desc_lines, size_t width = kDescLineWidth);

}  // namespace vorn
