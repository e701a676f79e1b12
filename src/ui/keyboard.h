#pragma once

// Keys as the windows see them, decoded from the bytes a terminal sends in
// raw mode. A lone ESC is the Esc key only when nothing follows it within a
// short time; otherwise it starts a sequence (an arrow, Shift+Tab) or an
// Alt+letter.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

enum class KeyCode {
  kEnter,
  kSpace,
  kEscape,
  kTab,
  kShiftTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kPageUp,
  kPageDown,
  kAltLetter,  // ESC followed by a letter
  kLetter,
  kInterrupt,   // Ctrl+C
  kOther,       // any other key or sequence: it does nothing
  kEndOfInput,  // the terminal is gone: no key will ever come
};

struct Key {
  KeyCode code = KeyCode::kOther;
  char letter = 0;  // for kAltLetter and kLetter, as typed

  friend bool operator==(const Key&, const Key&) = default;
};

struct DecodedKey {
  Key key;
  size_t length = 0;  // bytes used; 0 when more bytes are needed first
};

// Decodes the first key of `bytes`. With `more_may_follow`, a prefix of a
// longer sequence (a lone ESC, "ESC [") asks for more bytes; without it (the
// wait for more has timed out) the bytes are taken as they are.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow);

// Where key bytes come from: appends what arrives within `timeout_ms`
// (-1: wait as long as it takes). Returns the number of bytes appended, 0 on
// a timeout, -1 when the input has ended.
class KeyBytes {
 public:
  virtual ~KeyBytes() = default;
  virtual int Read(std::string* bytes, int timeout_ms) = 0;
};

// How long the rest of a sequence may take after its ESC.
constexpr int kEscapeTimeoutMs = 50;

class KeyReader {
 public:
  explicit KeyReader(KeyBytes& source) : source_(source) {}
  // Waits for the next key.
  Key Read();
  // Forgets bytes already read but not yet decoded.
  void Discard() { pending_.clear(); }

 private:
  KeyBytes& source_;
  std::string pending_;
};

}  // namespace vorn
