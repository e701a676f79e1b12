#pragma once

// How each code page 437 byte looks on the host's terminal: its glyph as
// UTF-8 in a UTF-8 locale, or a plain ASCII stand-in otherwise. Control
// bytes 0-31 and 127 are glyphs too (a smiley, an arrow, a house), so no
// byte from a disc ever reaches the terminal as a control character.

#include <cstdint>
#include <string_view>

namespace vorn {

// The bytes the terminal is sent for a code page 437 byte.
std::string_view Cp437Glyph(uint8_t byte, bool utf8);

}  // namespace vorn
