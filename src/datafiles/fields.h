#pragma once

// The text field types of the program's records. Characters are 8-bit and
// copied byte for byte; a blank is the space character (32) only.
//
//   STRING(n)   FixedText<n>       n bytes, blank-padded, no terminator
//   CSTRING(n)  TerminatedText<n>  at most n-1 bytes, then a NUL; assigning
//                                  writes the text and the NUL only, the
//                                  bytes behind the NUL keep what they held
//   PSTRING(n)  CountedText<n>     a length byte, then at most n-1 bytes

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn {

// The value without its trailing blanks (space characters only).
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  // Fixed-width fields are mostly padding: eight blanks at a time first.
  constexpr uint64_t kEightBlanks = 0x2020202020202020;
  while (end >= 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != kEightBlanks) break;
    end -= 8;
  }
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

inline std::string_view TrimLeadingBlanks(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  return text.substr(begin);
}

template <size_t N>
class FixedText {
 public:
  static constexpr size_t kSize = N;

  FixedText() { Clear(); }
  explicit FixedText(std::string_view value) { Assign(value); }

  // Cut to N or filled with blanks to N.
  void Assign(std::string_view value) {
    size_t n = std::min(value.size(), N);
    if (n > 0) std::memcpy(bytes_.data(), value.data(), n);
    std::fill(bytes_.begin() + n, bytes_.end(), ' ');
  }
  void Clear() { bytes_.fill(' '); }

  // All N characters, trailing blanks included.
  std::string_view view() const { return {bytes_.data(), N}; }
  std::string_view Trimmed() const { return TrimTrailingBlanks(view()); }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  char& operator[](size_t i) { return bytes_[i]; }
  char operator[](size_t i) const { return bytes_[i]; }

  // Equal when equal without their trailing blanks.
  friend bool operator==(const FixedText& a, const FixedText& b) {
    return a.Trimmed() == b.Trimmed();
  }

 private:
  std::array<char, N> bytes_;
};

template <size_t N>
class TerminatedText {
 public:
  static constexpr size_t kSize = N;
  static constexpr size_t kMaxLength = N - 1;

  // A new buffer is all zero bytes.
  TerminatedText() { bytes_.fill('\0'); }

  // Writes at most N-1 characters and a NUL; the bytes after it stay.
  void Assign(std::string_view value) {
    size_t n = std::min(value.size(), kMaxLength);
    if (n > 0) std::memcpy(bytes_.data(), value.data(), n);
    bytes_[n] = '\0';
  }
  // A NUL in the first byte; the rest stays as it was.
  void Clear() { bytes_[0] = '\0'; }

  // The text up to the first NUL.
  std::string_view value() const {
    const void* nul = std::memchr(bytes_.data(), '\0', N);
    size_t n = nul ? static_cast<const char*>(nul) - bytes_.data() : N;
    return {bytes_.data(), n};
  }
  // All N bytes, the remains behind the NUL included.
  const std::array<char, N>& bytes() const { return bytes_; }

 private:
  std::array<char, N> bytes_;
};

template <size_t N>
class CountedText {
 public:
  static constexpr size_t kSize = N;
  static constexpr size_t kMaxLength = N - 1;

  CountedText() { bytes_.fill('\0'); }

  // Cut to N-1 characters; the length byte says how many were kept.
  void Assign(std::string_view value) {
    size_t n = std::min(value.size(), kMaxLength);
    bytes_[0] = static_cast<char>(static_cast<uint8_t>(n));
    if (n > 0) std::memcpy(bytes_.data() + 1, value.data(), n);
  }
  // Length 0; the characters stay.
  void Clear() { bytes_[0] = '\0'; }

  size_t length() const { return static_cast<uint8_t>(bytes_[0]); }
  std::string_view value() const { return {bytes_.data() + 1, length()}; }
  const std::array<char, N>& bytes() const { return bytes_; }

 private:
  std::array<char, N> bytes_;
};

}  // namespace vorn
