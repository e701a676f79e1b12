#include "platform/win/console_keys.h"

#include <string_view>

namespace vorn {
namespace {

void AppendUtf8(char16_t character, std::string* bytes) {
  const uint32_t c = character;
  if (c < 0x80) {
    bytes->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    bytes->push_back(static_cast<char>(0xC0 | (c >> 6)));
    bytes->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    bytes->push_back(static_cast<char>(0xE0 | (c >> 12)));
    bytes->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    bytes->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The sequence a terminal sends for a key that has one.
std::string_view Sequence(const ConsoleKey& key) {
  switch (key.virtual_key) {
    case kKeyUp:
      return "\x1b[A";
    case kKeyDown:
      return "\x1b[B";
    case kKeyRight:
      return "\x1b[C";
    case kKeyLeft:
      return "\x1b[D";
    case kKeyPageUp:
      return "\x1b[5~";
    case kKeyPageDown:
      return "\x1b[6~";
    case kKeyTab:
      return (key.modifiers & kShift) ? "\x1b[Z" : "\t";
    case kKeyBackspace:
      return "\x7f";
    case kKeyEnter:
      return "\r";
    case kKeyEscape:
      return "\x1b";
    default:
      return {};
  }
}

}  // namespace

void AppendKeyBytes(const ConsoleKey& key, std::string* bytes) {
  if (!key.down) return;
  std::string one;
  std::string_view sequence = Sequence(key);
  if (!sequence.empty()) {
    one = sequence;
  } else if (key.character != 0 && (key.character < 0xD800 || key.character > 0xDFFF)) {
    // Alt with a key sends ESC first; Ctrl with Alt is AltGr, which makes
    // a character of its own. A character beyond the first plane comes in
    // two halves and is no key the windows know: it sends nothing.
    const bool alt = (key.modifiers & (kLeftAlt | kRightAlt)) != 0;
    const bool ctrl = (key.modifiers & (kLeftCtrl | kRightCtrl)) != 0;
    if (alt && !ctrl) one.push_back('\x1b');
    AppendUtf8(key.character, &one);
  }
  for (uint16_t i = 0; i < (key.repeat == 0 ? 1 : key.repeat); ++i) bytes->append(one);
}

}  // namespace vorn
