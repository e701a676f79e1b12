/*
 * Runs ParseAreaNamesFile on small texts held in memory. The accepted ones are compared as whole
 * maps, so an entry too many fails as surely as a missing one. The refused ones must give false
 * and a message that names the file and, for a bad second line, its number.
 */
#include "control/area_names_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vorn {
namespace {

using Names = std::map<std::string, std::string>;

TEST(AreaNamesFileTest, LinesOfAPathAndAName) {
  struct Case {
    std::string what;
    std::string bytes;
    Names names;
  };
  const Case cases[] = {
      {"a TAB",
       "d:\\win\\utils\t Windows utilities \r\n\r\nDOS/UTILS\\\tDOS\x07utilities\n"
       "D:\\WIN\\UTILS\\\tsecond\n",
       {{"D:\\WIN\\UTILS\\", "Windows utilities"}, {"DOS\\UTILS\\", "DOS utilities"}}},
      {"a disc's DIRS.TXT: blanks, <DIR>, a title",
       "readme.txt                       Readme file about this disc\r\n"
       "docs            <DIR>            Documentation about this disc\r\n"
       "cpmhelp         <DIR>            A complete collection of Help files \r\n"
       "kaypro\t<DIR>\tOver 200 programs/files for Kaypro\r\n",
       {{"README.TXT\\", "Readme file about this disc"},
        {"DOCS\\", "Documentation about this disc"},
        {"CPMHELP\\", "A complete collection of Help files"},
        {"KAYPRO\\", "Over 200 programs/files for Kaypro"}}},
      {"a 00-INDEX.TXT: the path blocks alone, each titled by the line above",
       "Beehive collection\r\npath: \\beehive\r\n--------------------------------------\r\n"
       "Name             Size    Date    Description\r\n"
       "README.TXT     123183  01-27-94  \r\n--------------------------------------\r\n"
       "Basic Beehive files\r\npath: \\beehive\\basic\r\n"
       "3-DIM.MWB        1536  04-11-89  \r\n"
       "-------\r\npath: \\untitled\r\n"
       " Indented title\r\n path: \\beehive\\games\r\n",
       {{"\\BEEHIVE\\", "Beehive collection"},
        {"\\BEEHIVE\\BASIC\\", "Basic Beehive files"},
        {"\\BEEHIVE\\GAMES\\", "Indented title"}}},
  };
  for (const Case& c : cases) {
    Names names;
    std::string problem;
    EXPECT_TRUE(ParseAreaNamesFile(c.bytes, "names.txt", &names, &problem)) << c.what << problem;
    EXPECT_EQ(names, c.names) << c.what;
  }
}

// The four texts fail in different ways: no separator at all, an empty path on the second line,
// only blanks after the TAB, and a <DIR> without a name.
TEST(AreaNamesFileTest, ALineWithoutANameIsRefused) {
  Names names;
  std::string problem;
  for (std::string_view bad :
       {"D:\\WIN\\UTILS\r\n", "D:\\A\tok\n\tno path\n", "D:\\A\t   \n", "docs   <DIR>\r\n"}) {
    EXPECT_FALSE(ParseAreaNamesFile(bad, "names.txt", &names, &problem)) << bad;
    EXPECT_NE(problem.find("names.txt"), std::string::npos) << problem;
  }
  ParseAreaNamesFile("D:\\A\tok\n\tno path\n", "names.txt", &names, &problem);
  // The blank after the 2 keeps a number such as 20 from matching.
  EXPECT_NE(problem.find("line 2 "), std::string::npos) << problem;
}

}  // namespace
}  // namespace vorn
