/*
 * Escapes byte by byte, so a UTF-8 character becomes several groups, while a backslash in the text
 * stays unmarked.
 */
#include "ui/note_text.h"

namespace vorn {

std::string EscapeNoteText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Where char is signed, 0x9B is negative and would give a negative index into kHex.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      escaped.push_back(c);
    } else {
      escaped.append("\\x");
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0x0F]);
    }
  }
  return escaped;
}

}  // namespace vorn
