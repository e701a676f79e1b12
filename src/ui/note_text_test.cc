/*
 * Runs a table of texts through EscapeNoteText and compares the exact output, including both sides
 * of the printable range's upper end.
 */
#include "ui/note_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(NoteTextTest, OnlyPrintableAsciiReachesTheTerminalAsItIs) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  // The explicit length 3 keeps the zero byte, at which a plain literal would end.
  const Case cases[] = {
      {"directory D:\\GAMES\\ is left out", "directory D:\\GAMES\\ is left out"},
      {"D:\\\x9B"
       "31mX\\",
       "D:\\\\x9B31mX\\"},
      {"\xC2\x9B", "\\xC2\\x9B"},
      {"\x1B[2J", "\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"~\x7F", "~\\x7F"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeNoteText(c.text), c.escaped) << c.escaped;
}

}  // namespace
}  // namespace vorn
