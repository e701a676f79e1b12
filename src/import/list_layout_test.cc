/*
 * Feeds short lists to ListLayoutTally and checks the columns and heading lines it derives, then
 * reads single lines with ReadEntryLine under layouts written by hand. The two halves are tested
 * apart: the tally needs a whole list before it can judge, while reading a line needs only the
 * finished layout. All three tests are tables of cases, and each case's name is printed when it
 * fails.
 */
#include "import/list_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using C = ListColumn;

// Uses a new tally for each list and asks for the layout only after the last line, because a
// column is kept or dropped by its share of all the lines counted.
ListLayout LayoutOf(const std::vector<std::string>& lines) {
  ListLayoutTally tally;
  for (const std::string& line : lines) tally.Add(line);
  return tally.Layout();
}

// In the case of lines lacking a column, ACE-R4.SFX has nothing after its name and is not counted.
// Of the other four, three carry a size, four a date and three a bar, so each reaches half. The
// mean places are 0 for the size, 3/4 for the date and 5/3 for the bar, which gives their order.
TEST(ListLayoutTest, TheColumnsMostEntriesCarry) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::vector<ListColumn> columns;
  };
  const std::vector<Case> cases = {
      {"a plain list", {"A.ZIP         a game", "B.ZIP", "C.ZIP  3D maze"}, {}},
      {"00-INDEX.TXT: size and date",
       {"Basic Beehive files", "path: \\beehive\\basic", "------------     ----    ----    -----",
        "Name             Size    Date    Description", "3-DIM.MWB        1536  04-11-89  ",
        "64X32I.BEE        128  10-31-87  RunM's at 900H",
        "                               | characters to BASD", "README.TXT     123183  01-27-94"},
       {C::kSize, C::kDate}},
      {"BFDS: date, time, size",
       {"2all.zip  12/15/2010 06:34 PM  11258 Bytes", "                                 2all v1.00",
        "4btmutil.zip  12/16/2010 08:17 PM  6005 Bytes"},
       {C::kDate, C::kTime, C::kSize}},
      {"size, date and a bar",
       {"OUTLINE.SDA  16384 05-20-93 | C128 Make outlines", "SLEEPWAL.KER 43392 05-20-93 | C64"},
       {C::kSize, C::kDate, C::kBar}},
      {"thousands separators, four-digit years, seconds",
       {"A.ZIP  1,234,567  1994-03-05  12:00:01  text", "B.ZIP  12.345  1994-03-05  23:59:59"},
       {C::kSize, C::kDate, C::kTime}},
      {"descriptions starting with a number are no sizes",
       {"A.ZIP  1994 calendar", "B.ZIP  1995 calendar", "C.ZIP  another"},
       {}},
      {"a few descriptions starting with a date are no layout",
       {"A.ZIP  12/93 update", "B.ZIP  a game", "C.ZIP  another", "D.ZIP  and", "E.ZIP  more"},
       {}},
      {"lines lacking a column: the columns half of them carry",
       {"12840.LNX    76,747 03/24/93 | C=128 Arc 2.41", "ACE-R4.SFX",
        "ACE-R7.SFX   03/25/93 | UUEncode", "1581DIAG.PRG 1,116 03/04/93 | Check 1581",
        "ARC45.SDA    5 06/01/93"},
       {C::kSize, C::kDate, C::kBar}},
      {"directories and non-names are not counted",
       {"docs            <DIR>            Documentation", "this-is-no-name 12 01-01-94",
        "A.ZIP 12 01-01-94", "B.ZIP x"},
       {C::kSize, C::kDate}},
      {"no entries at all", {"  heading", ""}, {}},
  };
  // Compares the columns alone; the heading lines that the same tally finds have their own test
  // below.
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(c.lines).columns, c.columns) << c.what;
}

// The lines down to the titles of the columns are the heading, also of a
// list without files.
TEST(ListLayoutTest, TheHeadingEndsAtTheColumnTitles) {
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    size_t heading_lines;
  };
  const std::vector<Case> cases = {
      {"an index without files",
       {"Sound Potentials files", "path: \\lambda\\soundpot", "-----",
        "Name             Size    Date    Description", "------------     ----    ----"},
       4},
      {"an index with files",
       {"Basic files", "Name  Size  Date  Description", "A.ZIP  12  01-01-94  a"},
       2},
      {"titles below the first line with columns are an entry",
       {"A.ZIP  12  01-01-94  a", "Name  Size  Date"},
       0},
      {"titles far down a list are an entry",
       {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP", "F.ZIP", "G.ZIP", "H.ZIP", "I.ZIP", "J.ZIP",
        "K.ZIP", "L.ZIP", "Name  Size"},
       0},
      {"a name and a size are no titles", {"Name  12"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutOf(c.lines).heading_lines, c.heading_lines) << c.what;
}

TEST(ListLayoutTest, EntryLinesReadByTheLayout) {
  const ListLayout plain;
  // Only the columns are given: ReadEntryLine does not look at heading_lines.
  const ListLayout index{{C::kSize, C::kDate}};
  const ListLayout bfds{{C::kDate, C::kTime, C::kSize}};
  struct Case {
    std::string what;
    const ListLayout* layout;
    std::string line;
    bool entry;
    size_t text_start;  // 1-based: where the text starts, past the end for none
  };
  // For ACE-R7.SFX the date does not match the wanted size and is not taken, so it is still there
  // when the date is wanted. The bar after it is skipped too, and the text starts at character 25.
  // For 3-DIM.MWB the line is 33 characters long, so 34 means no text. "Basic" passes as an 8.3
  // name, which is why a title line still reads as an entry.
  const std::vector<Case> cases = {
      {"a plain line: after the name", &plain, "A.ZIP  a game", true, 8},
      {"a directory", &plain, "docs            <DIR>            Documentation", false, 0},
      {"no 8.3 name", &plain, "path: \\beehive", false, 0},
      {"sized: after the date", &index, "64X32I.BEE        128  10-31-87  RunM's", true, 34},
      {"sized, no text", &index, "3-DIM.MWB        1536  04-11-89  ", true, 34},
      {"a heading has none of the columns", &index, "Name             Size    Date", true, 18},
      {"a title neither", &index, "Basic Beehive files", true, 7},
      {"a line lacking a later column", &index, "A.ZIP  1536  text", true, 14},
      {"a directory in place of the size", &index, "SUB  <DIR>  01-01-94", false, 0},
      {"a size missing", &index, "ACE-R7.SFX   03/25/93 | UUEncode", true, 25},
      {"a bar after the columns", &index, "A.ZIP 12 01-01-94 | text", true, 21},
      {"BFDS: after the size and its word", &bfds, "2all.zip  12/15/2010 06:34 PM  11258 Bytes",
       true, 43},
      {"a number in the text stays", &index, "A.ZIP  12  01-01-94  1994 calendar", true, 22},
  };
  for (const Case& c : cases) {
    ListEntryLine read = ReadEntryLine(*c.layout, c.line);
    EXPECT_EQ(read.entry, c.entry) << c.what;
    // The expected heading flag comes from the case's name: a name containing "heading" or "title"
    // expects true, all others false. Keep those words out of the name of any other new case.
    EXPECT_EQ(read.heading, c.what.find("heading") != std::string::npos ||
                                c.what.find("title") != std::string::npos)
        << c.what;
    // For a line that is no entry, ReadEntryLine returns before it sets the text start.
    if (c.entry) {
      EXPECT_EQ(read.text_start, c.text_start) << c.what;
    }
  }
}

}  // namespace
}  // namespace vorn
