#pragma once

// The project's own documents read by the tests that hold them to the
// program: the README, the manual page, CI's script.

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vorn::testing {

// The file at `relative` below the source tree, as bytes; empty when absent.
inline std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The part of `text` from the first `begin` to the next `end` after it.
inline std::string Between(const std::string& text, const std::string& begin,
                           const std::string& end) {
  const size_t from = text.find(begin);
  if (from == std::string::npos) return {};
  const size_t to = text.find(end, from + begin.size());
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// `word` stands in `text` with no letter or digit joined to it.
inline bool NamesWord(const std::string& text, std::string_view word) {
  auto joined = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && joined(text[at - 1]);
    const bool after = at + word.size() < text.size() && joined(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

}  // namespace vorn::testing
