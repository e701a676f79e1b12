/*
 * Splits a line in one pass, `at` moving past one blank, quoted word or bare word per step.
 */
#include "platform/dos/quoted_words.h"

namespace vorn {

std::vector<std::string> QuotedWords(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
    } else if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      // A quote inside a bare word is an ordinary character: `a"b c"` gives `a"b` and `c"`.
      size_t end = line.find_first_of(" \t", at);
      if (end == std::string_view::npos) end = line.size();
      words.emplace_back(line.substr(at, end - at));
      at = end;
    }
  }
  return words;
}

}  // namespace vorn
