#include "control/bbs_files/list_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

TEST(ListFileNamesTest, CapacityOfAPrefix) {
  struct Case {
    std::string prefix;
    uint64_t capacity;
  };
  const Case cases[] = {
      {"C:\\BBS\\CDLIST\\DISC", 10000},  // DISC0 .. DISC9999
      {"C:\\BBS\\CDLIST\\DISCABC", 10},  // DISCABC0 .. DISCABC9
      {"C:\\BBS\\CDLIST\\DISCLIST", 0},  // DISCLIST0 is nine characters
      {"C:\\CDLIST\\A", 10000000},
      {"C:\\CDLIST\\", 100000000},  // the number alone is the name
      {"", 100000000},
      {"C:\\CDLIST\\D.X", 0},                       // a point in the name part
      {"C:\\CDLIST\\D X", 0},                       // a blank is no part of a DOS name
      {"C:\\" + std::string(55, 'P') + "\\D", 10},  // 60 + 1 + ".BBS" = 65 at most
      {"C:\\" + std::string(56, 'P') + "\\D", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ListFileCapacity(c.prefix), c.capacity) << c.prefix;
}

TEST(ListFileNamesTest, NameOfADirectory) {
  EXPECT_EQ(ListFileName("C:\\PB\\CDBBS\\PIER", 0), "C:\\PB\\CDBBS\\PIER0.BBS");
  EXPECT_EQ(ListFileName("C:\\PB\\CDBBS\\PIER", 10), "C:\\PB\\CDBBS\\PIER10.BBS");
}

TEST(ListFileNamesTest, UsableWholeNames) {
  EXPECT_TRUE(IsUsableListFileName("C:\\PB\\CDBBS\\PIER10.BBS"));
  EXPECT_TRUE(IsUsableListFileName("PIER10.BBS"));
  EXPECT_FALSE(IsUsableListFileName("C:\\PB\\CDBBS\\PIERPIER10.BBS"));
  EXPECT_FALSE(IsUsableListFileName("C:\\" + std::string(57, 'P') + "\\P0.BBS"));
  EXPECT_FALSE(IsUsableListFileName("C:\\PB\\"));
}

}  // namespace
}  // namespace vorn
