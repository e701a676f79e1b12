#pragma once

// A console's key events as the bytes a terminal sends for the same keys in
// raw mode, so the key reader decodes them alike on both hosts: an arrow is
// ESC [ A, Shift+Tab ESC [ Z, Alt+S ESC s, Ctrl+C the byte 3, Enter CR.
// A key that sends no character and is none of these (Shift alone, a
// function key) sends nothing: it would do nothing anyway. Esc and Enter go
// by their key, as not every console gives their character (wine's gives
// none for Esc).

#include <cstdint>
#include <string>

namespace vorn {

// Windows' virtual key codes of the keys that send a sequence.
constexpr uint16_t kKeyBackspace = 0x08;
constexpr uint16_t kKeyTab = 0x09;
constexpr uint16_t kKeyEnter = 0x0D;
constexpr uint16_t kKeyEscape = 0x1B;
constexpr uint16_t kKeyPageUp = 0x21;
constexpr uint16_t kKeyPageDown = 0x22;
constexpr uint16_t kKeyLeft = 0x25;
constexpr uint16_t kKeyUp = 0x26;
constexpr uint16_t kKeyRight = 0x27;
constexpr uint16_t kKeyDown = 0x28;

// The modifier keys of a key event's control key state.
constexpr uint32_t kRightAlt = 0x0001;
constexpr uint32_t kLeftAlt = 0x0002;
constexpr uint32_t kRightCtrl = 0x0004;
constexpr uint32_t kLeftCtrl = 0x0008;
constexpr uint32_t kShift = 0x0010;

// One key event of the console's input, as its record gives it.
struct ConsoleKey {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtual_key = 0;
  char16_t character = 0;  // 0: the key sends none
  uint32_t modifiers = 0;
};

// Appends the bytes of `key`: nothing for a key let go.
void AppendKeyBytes(const ConsoleKey& key, std::string* bytes);

}  // namespace vorn
