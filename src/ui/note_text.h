#pragma once

#include <string>
#include <string_view>

namespace vorn {

// A note as it may reach a terminal: printable ASCII stays as it is, every
// other byte (control bytes, and bytes from 0x80 on, which a terminal may take
// as a control sequence such as CSI 0x9B) is written as \xHH. Names from a
// disc or the command line can hold any byte.
std::string EscapeNoteText(std::string_view text);

}  // namespace vorn
