/*
 * Runs AppendKeyBytes over a table of key events and compares the bytes it appends with those a
 * terminal in raw mode would send. Each KeyCase in the table becomes one test of its own, named by
 * its first field. The cases pair a key with and without its modifiers or its character, so that a
 * change to one rule shows up under the name of that rule.
 */
#include "platform/win/console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// A letter's virtual key code is its ASCII capital whatever Shift does: 'a' and 'A' both come with
// 0x41 and differ only in the character.
constexpr uint16_t kKeyA = 0x41;
constexpr uint16_t kKeyS = 0x53;
constexpr uint16_t kKeyShiftAlone = 0x10;
constexpr uint16_t kKeyF1 = 0x70;
constexpr uint16_t kKeyC = 0x43;

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// An event's designated fields must keep the order ConsoleKey declares them in.
struct KeyCase {
  const char* name;
  ConsoleKey key;
  std::string bytes;  // as a terminal sends the key in raw mode
};

class KeyBytesTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytesTest, AreATerminalsBytes) {
  // Text already in the string shows that the bytes are appended: a call that cleared or overwrote
  // it would fail even the cases that expect nothing.
  std::string bytes = "before";
  AppendKeyBytes(GetParam().key, &bytes);
  EXPECT_EQ(bytes, "before" + GetParam().bytes);
}

// A hex escape runs on over every hex digit after it: "\x1bs" is Esc and s, but an Alt+A case
// written "\x1ba" would be read as one escape and must be split into "\x1b" "a".
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyBytesTest,
    ::testing::Values(
        KeyCase{"Up", {.virtual_key = kKeyUp}, "\x1b[A"},
        KeyCase{"Down", {.virtual_key = kKeyDown}, "\x1b[B"},
        KeyCase{"Right", {.virtual_key = kKeyRight}, "\x1b[C"},
        KeyCase{"Left", {.virtual_key = kKeyLeft}, "\x1b[D"},
        KeyCase{"ShiftedArrowIsTheArrow", {.virtual_key = kKeyUp, .modifiers = kShift}, "\x1b[A"},
        KeyCase{"PageUp", {.virtual_key = kKeyPageUp}, "\x1b[5~"},
        KeyCase{"PageDown", {.virtual_key = kKeyPageDown}, "\x1b[6~"},
        KeyCase{"Tab", {.virtual_key = kKeyTab, .character = u'\t'}, "\t"},
        KeyCase{"ShiftTab",
                {.virtual_key = kKeyTab, .character = u'\t', .modifiers = kShift},
                "\x1b[Z"},
        KeyCase{"Enter", {.virtual_key = kKeyEnter, .character = u'\r'}, "\r"},
        // wine's console gives Esc without its character.
        KeyCase{"Escape", {.virtual_key = kKeyEscape, .character = 0x1b}, "\x1b"},
        KeyCase{"EscapeWithoutItsCharacter", {.virtual_key = kKeyEscape}, "\x1b"},
        KeyCase{"Backspace", {.virtual_key = kKeyBackspace, .character = u'\b'}, "\x7f"},
        KeyCase{"Letter", {.virtual_key = kKeyA, .character = u'a'}, "a"},
        KeyCase{
            "CapitalLetter", {.virtual_key = kKeyA, .character = u'A', .modifiers = kShift}, "A"},
        KeyCase{"CtrlC", {.virtual_key = kKeyC, .character = 3, .modifiers = kLeftCtrl}, "\x03"},
        KeyCase{
            "AltLetter", {.virtual_key = kKeyS, .character = u's', .modifiers = kLeftAlt}, "\x1bs"},
        KeyCase{"RightAltLetter",
                {.virtual_key = kKeyS, .character = u'S', .modifiers = kRightAlt | kShift},
                "\x1bS"},
        // Ctrl with Alt is AltGr: the character it makes, alone.
        KeyCase{"AltGrCharacter",
                {.virtual_key = 0x51, .character = u'@', .modifiers = kRightAlt | kLeftCtrl},
                "@"},
        KeyCase{"CharacterBeyondAscii", {.virtual_key = 0xDE, .character = u'\u00e4'}, "\xc3\xa4"},
        KeyCase{
            "CharacterOfThreeBytes", {.virtual_key = 0xDE, .character = u'\u20ac'}, "\xe2\x82\xac"},
        KeyCase{"HalfOfACharacterBeyondTheFirstPlane",
                {.virtual_key = 0, .character = static_cast<char16_t>(0xD83D)},
                ""},
        KeyCase{"RepeatedKey", {.repeat = 3, .virtual_key = kKeyA, .character = u'x'}, "xxx"},
        KeyCase{"KeyLetGo", {.down = false, .virtual_key = kKeyA, .character = u'a'}, ""},
        KeyCase{"ArrowLetGo", {.down = false, .virtual_key = kKeyUp}, ""},
        KeyCase{"ShiftAlone", {.virtual_key = kKeyShiftAlone, .modifiers = kShift}, ""},
        KeyCase{"FunctionKey", {.virtual_key = kKeyF1}, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace vorn
