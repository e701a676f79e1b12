/*
 * Checks Cp437Glyph in both its modes, UTF-8 and ASCII. One test sweeps all 256 byte values and
 * decodes each UTF-8 glyph to judge its code point. A wrong but printable glyph passes that sweep,
 * so the table of cases pins exact strings for chosen bytes.
 */
#include "ui/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorn {
namespace {

// The length alone picks the form, so the input must be one to three well-formed bytes: E2 96 88
// gives 0x2000 + 0x580 + 0x08 = 0x2588.
char32_t DecodeUtf8(std::string_view bytes) {
  auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<uint8_t>(bytes[i])); };
  if (bytes.size() == 1) return b(0);
  if (bytes.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// No byte, whatever a disc holds, turns into a control character.
TEST(Cp437GlyphTest, EveryByteIsAPrintableGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string_view utf8 = Cp437Glyph(static_cast<uint8_t>(byte), true);
    ASSERT_FALSE(utf8.empty()) << byte;
    char32_t c = DecodeUtf8(utf8);
    // 0x80 to 0x9F are control characters too (C1), though they lie above ASCII.
    EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << byte;
    for (char ch : utf8) EXPECT_GE(static_cast<uint8_t>(ch), 0x20) << byte;

    std::string_view ascii = Cp437Glyph(static_cast<uint8_t>(byte), false);
    // Fatal on a mismatch, because the next check reads ascii[0].
    ASSERT_EQ(ascii.size(), 1u) << byte;
    EXPECT_TRUE(ascii[0] >= 0x20 && ascii[0] < 0x7F) << byte;
  }
}

struct GlyphCase {
  uint8_t byte;
  const char* utf8;
  const char* ascii;
};

// GoogleTest prints a case's parameter through this; without the cast the uint8_t would be
// streamed as a raw character.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << int(c.byte); }

class Cp437GlyphCaseTest : public testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437GlyphCaseTest, Shows) {
  EXPECT_EQ(Cp437Glyph(GetParam().byte, true), GetParam().utf8);
  EXPECT_EQ(Cp437Glyph(GetParam().byte, false), GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp437GlyphCaseTest,
    testing::Values(GlyphCase{219, "\u2588", "#"}, GlyphCase{220, "\u2584", "_"},
                    GlyphCase{'A', "A", "A"}, GlyphCase{' ', " ", " "}, GlyphCase{0, " ", " "},
                    GlyphCase{1, "\u263A", "?"}, GlyphCase{0x1B, "\u2190", "?"},
                    GlyphCase{0x0D, "\u266A", "?"}, GlyphCase{0x0A, "\u25D9", "?"},
                    GlyphCase{0x7F, "\u2302", "?"}, GlyphCase{0x80, "\u00C7", "C"},
                    GlyphCase{0x9B, "\u00A2", "c"}, GlyphCase{0xC4, "\u2500", "-"},
                    GlyphCase{0xB3, "\u2502", "|"}, GlyphCase{0xC9, "\u2554", "+"},
                    GlyphCase{0xE1, "\u00DF", "B"}, GlyphCase{0xFF, "\u00A0", " "}));

}  // namespace
}  // namespace vorn
