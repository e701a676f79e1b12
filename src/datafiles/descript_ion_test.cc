/*
 * Checks the parser of a directory's description file through its two steps: Parse turns the bytes
 * into a map, and Find looks names up in it. The tests feed whole files or single lines as
 * literals and compare what Find returns, where null stands for a name without a description. They
 * cover quoting, repeated names, DOS case folding, end marks and the cleaning of the text.
 */
#include "datafiles/descript_ion.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(DescriptIonTest, EachNameFindsItsDescription) {
  const std::string bytes =
      "GAME.ZIP A fine door game\r\n"
      "readme.txt\tRead me first   \r\n"
      "\"Long File Name.txt\" A long name, quoted\r\n"
      "UTILS    Tools for the sysop\n"  // a subdirectory, LF alone
      "TAIL.ARJ Has a tail\x04\x01\x02 for another program\r\n"
      "NODESC.ZIP\r\n"
      "BLANKS.ZIP      \r\n"
      "\"Unclosed name.txt  no description\r\n"
      "\r\n"
      "GAME.ZIP A second line for the same name\r\n"
      "LAST.ZIP No line end";
  DescriptIon descript = DescriptIon::Parse(bytes);
  struct Case {
    const char* name;
    const char* description;  // null: none
  };
  // The key "\"Unclosed" makes sure that a line with an opening quote only is dropped whole, and
  // not stored under its text up to the first blank.
  const Case cases[] = {
      {"GAME.ZIP", "A fine door game"}, {"game.zip", "A fine door game"},
      {"README.TXT", "Read me first"},  {"long file name.TXT", "A long name, quoted"},
      {"UTILS", "Tools for the sysop"}, {"TAIL.ARJ", "Has a tail"},
      {"NODESC.ZIP", nullptr},          {"BLANKS.ZIP", nullptr},
      {"Unclosed name.txt", nullptr},   {"\"Unclosed", nullptr},
      {"LAST.ZIP", "No line end"},      {"MISSING.ZIP", nullptr},
  };
  for (const Case& c : cases) {
    const std::string* found = descript.Find(c.name);
    if (c.description == nullptr) {
      // The streamed text is evaluated only when the check fails, and then found is not null, so
      // *found can be read.
      EXPECT_EQ(found, nullptr) << c.name << ": " << *found;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(*found, c.description) << c.name;
    }
  }
  // GAME.ZIP, README.TXT, LONG FILE NAME.TXT, UTILS, TAIL.ARJ and LAST.ZIP; the second GAME.ZIP
  // line adds no entry.
  EXPECT_EQ(descript.size(), 6u);
}

TEST(DescriptIonTest, CaseFoldingIsDosCaseFolding) {
  // Only a to z fold: bytes from 0x80 on are compared as they are.
  DescriptIon descript = DescriptIon::Parse("caf\x82.txt Menu\r\n");
  // The letters around the byte 0x82 fold, the byte itself stays.
  EXPECT_NE(descript.Find("CAF\x82.TXT"), nullptr);
  EXPECT_EQ(descript.Find("CAF\x90.TXT"), nullptr);
}

TEST(DescriptIonTest, ControlZEndsTheData) {
  // The first ^Z only cuts the description of A.ZIP, so the next line is still read; the second
  // stands where a line begins and stops the loop. The literal is split because the C of C.ZIP
  // would otherwise count as a hex digit of the escape.
  DescriptIon descript = DescriptIon::Parse(
      "A.ZIP First\x1a\r\nB.ZIP Second\r\n\x1a"
      "C.ZIP After the end\r\n");
  ASSERT_NE(descript.Find("A.ZIP"), nullptr);
  EXPECT_EQ(*descript.Find("A.ZIP"), "First");
  EXPECT_NE(descript.Find("B.ZIP"), nullptr);
  EXPECT_EQ(descript.Find("C.ZIP"), nullptr);
}

// What reaches the BBS of a description: control bytes and escape
// sequences out, Total Commander's multi-line comments as lines.
TEST(DescriptIonTest, DescriptionsAreMadePlainAndMultiLineCommentsSplit) {
  struct Case {
    std::string what;
    std::string line;
    const char* description;  // null: none
  };
  // The length 20 keeps the NUL inside the first line, where a plain literal would end. "\\n" is a
  // backslash and an n in the data, not a line feed.
  const Case cases[] = {
      {"NUL and BEL out", std::string("A.ZIP Ring\0ing\a bell", 20), "Ringing bell"},
      {"escape sequences out", "A.ZIP \x1b[1;33mYellow\x1b[0m text", "Yellow text"},
      {"a lone escape out", "A.ZIP Esc\x1b here", "Esc here"},
      {"a TAB kept", "A.ZIP a\tb", "a\tb"},
      {"only control bytes: no description", "A.ZIP \x07\x07", nullptr},
      {"a multi-line comment", "A.ZIP First line\\n  second\\nthird\x04\xC2",
       "First line\n  second\nthird"},
      {"a backslash in it", "A.ZIP C:\\\\DOS\\nnext\x04\xC2", "C:\\DOS\nnext"},
      {"empty lines at its ends dropped", "A.ZIP \\nmiddle\\n\\n\x04\xC2", "middle"},
      {"without the mark a \\n stays", "A.ZIP one\\ntwo", "one\\ntwo"},
      {"^D and another byte: one line", "A.ZIP one\\ntwo\x04\x01", "one\\ntwo"},
      {"control bytes out of each line",
       "A.ZIP a\x07"
       "b\\nc\x1b[5md\x04\xC2",
       "ab\ncd"},
  };
  for (const Case& c : cases) {
    DescriptIon descript = DescriptIon::Parse(c.line + "\r\n");
    const std::string* found = descript.Find("A.ZIP");
    if (c.description == nullptr) {
      EXPECT_EQ(found, nullptr) << c.what;
    } else {
      ASSERT_NE(found, nullptr) << c.what;
      EXPECT_EQ(*found, c.description) << c.what;
    }
  }
}

}  // namespace
}  // namespace vorn
