/*
 * Collects a directory in memory, reads the list to its end and past it, then uses the same object
 * for a second directory.
 */
#include "import/made_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_file_system.h"

namespace vorn {
namespace {

TEST(MadeListTest, TheDirectorysFilesAsTheSearchDeliversThem) {
  MemoryFileSystem fs;
  fs.AddFile("D:\\CD\\ZED.ZIP", "z");
  fs.AddFile("D:\\CD\\ALPHA.TXT", "a");
  fs.AddFile("D:\\CD\\files.bbs", "");
  fs.AddFile("D:\\CD\\LIST.TXT", "");
  fs.AddFile("D:\\CD\\DESCRIPT.ION", "");
  fs.AddFile("D:\\CD\\HIDDEN.DAT", "h", 0, kAttrHidden);
  fs.AddFile("D:\\CD\\SYSTEM.DAT", "s", 0, kAttrSystem);
  fs.AddFile("D:\\CD\\READONLY.DAT", "r", 0, kAttrReadOnly);
  fs.AddDirectory("D:\\CD\\SUB\\");
  DirectorySearch search(fs, fs.creations());
  MadeList list(search);

  // Of eight files three remain: three go by their names, two by the hidden and system attributes.
  ASSERT_EQ(list.Collect("D:\\CD\\", "LIST.TXT"), 3u);
  std::vector<std::string> lines;
  while (!list.AtEnd()) {
    ASSERT_EQ(list.ReadNext(), 0);
    // All past the stored length must be blank, which a shorter name after a longer one puts to
    // the test.
    EXPECT_EQ(list.FIL().view().substr(list.stored_length()).find_first_not_of(' '),
              std::string_view::npos);
    lines.emplace_back(list.FIL().view().substr(0, list.stored_length()));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ALPHA.TXT", "READONLY.DAT", "ZED.ZIP"}));
  EXPECT_NE(list.ReadNext(), 0);

  fs.AddDirectory("D:\\EMPTY\\");
  fs.AddFile("D:\\EMPTY\\FILES.BBS", "");
  // A count of 0 is what keeps ProcessDirectory from making a list for such a directory.
  EXPECT_EQ(list.Collect("D:\\EMPTY\\", "FILES.BBS"), 0u);
  EXPECT_TRUE(list.AtEnd());
}

}  // namespace
}  // namespace vorn
