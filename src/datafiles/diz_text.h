#pragma once

// The text of a FILE_ID.DIZ made into description lines. ANSI escape
// sequences (ESC, "[", parameter bytes 0x30 to 0x3F, a final letter) are
// taken out, and every other byte below 0x20 but CR, LF and TAB (TAB becomes
// a blank); bytes from 0x80 on (code page 437) stay. CR LF, LF and a CR alone
// end a line (a run of CRs before an LF ends one line). A ^Z ends the text:
// what follows it (an ANSI artist's record) is no text. Blank lines at the
// start and the end are dropped, trailing blanks of each line too, and at
// most 10 lines are kept: the first is the description, the others its
// continuation lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

constexpr size_t kMaxDizLines = 10;

std::vector<std::string> DizLines(std::string_view text);

// `text` as a line of a description: without ANSI escape sequences and the
// bytes below 0x20 but TAB, as DizLines takes them out.
std::string PlainText(std::string_view text);

}  // namespace vorn
