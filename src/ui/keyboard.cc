#include "ui/keyboard.h"

namespace vorn {
namespace {

constexpr char kEsc = '\x1b';

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

DecodedKey Decoded(KeyCode code, size_t length, char letter = 0) {
  return DecodedKey{Key{code, letter}, length};
}

// ESC [ parameters intermediates final: parameter bytes 0x30-0x3F,
// intermediate bytes 0x20-0x2F, a final byte 0x40-0x7E.
DecodedKey DecodeCsi(std::string_view bytes, bool more_may_follow) {
  size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  size_t parameters_end = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= bytes.size()) {
    if (more_may_follow) return Decoded(KeyCode::kOther, 0);
    return Decoded(KeyCode::kOther, bytes.size());
  }
  char final_byte = bytes[i];
  size_t length = i + 1;
  if (final_byte < 0x40 || final_byte > 0x7E) {
    // Not a sequence after all: the broken part is one unknown key.
    return Decoded(KeyCode::kOther, i);
  }
  std::string_view parameters = bytes.substr(2, parameters_end - 2);
  // Modifiers ("ESC [ 1 ; 2 A") do not change which arrow it is.
  switch (final_byte) {
    case 'A':
      return Decoded(KeyCode::kUp, length);
    case 'B':
      return Decoded(KeyCode::kDown, length);
    case 'C':
      return Decoded(KeyCode::kRight, length);
    case 'D':
      return Decoded(KeyCode::kLeft, length);
    case 'Z':
      return Decoded(KeyCode::kShiftTab, length);
    case '~':
      if (parameters == "5") return Decoded(KeyCode::kPageUp, length);
      if (parameters == "6") return Decoded(KeyCode::kPageDown, length);
      return Decoded(KeyCode::kOther, length);
    default:
      return Decoded(KeyCode::kOther, length);
  }
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) {
    return more_may_follow ? Decoded(KeyCode::kOther, 0) : Decoded(KeyCode::kEscape, 1);
  }
  char next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, more_may_follow);
  if (next == 'O') {
    // ESC O starts an application-mode arrow, or is Alt+O on its own.
    if (bytes.size() == 2) {
      return more_may_follow ? Decoded(KeyCode::kOther, 0) : Decoded(KeyCode::kAltLetter, 2, 'O');
    }
    switch (bytes[2]) {
      case 'A':
        return Decoded(KeyCode::kUp, 3);
      case 'B':
        return Decoded(KeyCode::kDown, 3);
      case 'C':
        return Decoded(KeyCode::kRight, 3);
      case 'D':
        return Decoded(KeyCode::kLeft, 3);
      case 'M':
        return Decoded(KeyCode::kEnter, 3);
      default:
        if (bytes[2] >= 0x40 && bytes[2] <= 0x7E) return Decoded(KeyCode::kOther, 3);
        return Decoded(KeyCode::kAltLetter, 2, 'O');
    }
  }
  if (IsLetter(next)) return Decoded(KeyCode::kAltLetter, 2, next);
  // ESC ESC: the first is Esc on its own, the second starts anew.
  if (next == kEsc) return Decoded(KeyCode::kEscape, 1);
  return Decoded(KeyCode::kOther, 2);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return Decoded(KeyCode::kOther, 0);
  char first = bytes[0];
  switch (first) {
    case kEsc:
      return DecodeEscape(bytes, more_may_follow);
    case '\r':
    case '\n':
      return Decoded(KeyCode::kEnter, 1);
    case ' ':
      return Decoded(KeyCode::kSpace, 1);
    case '\t':
      return Decoded(KeyCode::kTab, 1);
    case '\x03':
      return Decoded(KeyCode::kInterrupt, 1);
    default:
      if (IsLetter(first)) return Decoded(KeyCode::kLetter, 1, first);
      return Decoded(KeyCode::kOther, 1);
  }
}

Key KeyReader::Read() {
  while (true) {
    DecodedKey decoded = DecodeKey(pending_, true);
    if (decoded.length == 0) {
      int timeout = pending_.empty() ? -1 : kEscapeTimeoutMs;
      int got = source_.Read(&pending_, timeout);
      if (got < 0 && pending_.empty()) return Key{KeyCode::kEndOfInput, 0};
      if (got > 0) continue;
      // Nothing more came in time (or ever): take what is there.
      decoded = DecodeKey(pending_, false);
    }
    pending_.erase(0, decoded.length);
    return decoded.key;
  }
}

}  // namespace vorn
