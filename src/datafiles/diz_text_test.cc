/*
 * Runs a table of raw texts through DizLines and compares the complete list of lines, so an extra
 * or missing blank line fails as well.
 */
#include "datafiles/diz_text.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Lines = std::vector<std::string>;

TEST(DizTextTest, CleansAndCutsTheText) {
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  // One line more than kMaxDizLines, so the cut shows.
  std::string eleven;
  for (int i = 1; i <= 11; ++i) eleven += "line " + std::to_string(i) + "\r\n";
  // In the control code case the literal is split so that "b" does not join the hex escape before
  // it, and 0x7F stays because only bytes below 0x20 are removed. In the blank tenth line case the
  // cut keeps 1 to 9 and the blank; the blank is then dropped and "11" does not take its place.
  const Case cases[] = {
      {"plain lines", "A fine game\r\n  by someone\r\n", {"A fine game", "  by someone"}},
      {"ANSI colours out", "\x1b[1;33mYellow\x1b[0m and \x1b[mplain\r\n", {"Yellow and plain"}},
      {"a broken sequence keeps its text", "\x1b[12 x\r\n", {"[12 x"}},
      {"CP437 kept", "\xb0\xb1\xb2 \xc9\xcd\xbb\r\n", {"\xb0\xb1\xb2 \xc9\xcd\xbb"}},
      {"control codes out, TAB a blank",
       "a\x01\x07"
       "b\tc\x7f\r\n",
       {"ab c\x7f"}},
      {"blank lines at both ends dropped",
       "\r\n   \r\n\x1b[0m\r\nText\r\n\r\nMore\r\n\r\n \r\n",
       {"Text", "", "More"}},
      {"trailing blanks dropped", "Text   \t\r\n", {"Text"}},
      {"LF, CR and CR CR LF end lines", "a\nb\rc\r\r\nd", {"a", "b", "c", "d"}},
      {"ten lines at most",
       eleven,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        "line 10"}},
      {"the ten counted from the first text",
       "\r\n\r\n" + eleven,
       {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
        "line 10"}},
      {"a blank tenth line dropped",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n\n11\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"^Z ends the text", "Art\r\n\x1aSAUCE00 title", {"Art"}},
      {"nothing", "", {}},
      {"only blanks", " \r\n\t\r\n", {}},
  };
  for (const Case& c : cases) {
    // Failures are labelled by c.what, as the texts are full of control bytes.
    EXPECT_EQ(DizLines(c.text), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace vorn
