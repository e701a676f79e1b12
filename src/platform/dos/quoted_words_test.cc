/*
 * Runs QuotedWords over a table of lines, from an empty one to one with an open quote.
 */
#include "platform/dos/quoted_words.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(QuotedWordsTest, SplitsAtBlanksAndKeepsQuotedWordsWhole) {
  // Blanks alone give no word, while an empty pair of quotes gives an empty one.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"mount d /srv/cd -t cdrom", {"mount", "d", "/srv/cd", "-t", "cdrom"}},
      {"FILE \"my disc.bin\" BINARY", {"FILE", "my disc.bin", "BINARY"}},
      {"a\t\"\"  b", {"a", "", "b"}},
      {"open \"runs to the end", {"open", "runs to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedWords(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace vorn
