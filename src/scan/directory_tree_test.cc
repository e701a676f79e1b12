#include "scan/directory_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_file_system.h"

namespace vorn {
namespace {

class DirectoryTreeTest : public ::testing::Test {
 protected:
  DirectoryTreeTest() : search_(fs_) {}

  std::vector<std::string> Collect(const std::string& start,
                                   std::vector<std::string>* visited = nullptr) {
    RunState state;
    state.CurrentPath.Assign(start);
    DirQueue queue;
    DirectoryTree tree(search_, queue);
    tree.CollectDirectoryTree(state, [&](size_t k) {
      if (visited) visited->emplace_back(queue.At(k).Path.Trimmed());
    });
    std::vector<std::string> paths;
    for (size_t k = 1; k <= queue.Count(); ++k) {
      EXPECT_EQ(queue.At(k).Path.Trimmed().substr(queue.At(k).Path.Trimmed().size() -
                                                  queue.At(k).Name.Trimmed().size() - 1),
                std::string(queue.At(k).Name.Trimmed()) + "\\");
      paths.emplace_back(queue.At(k).Path.Trimmed());
    }
    return paths;
  }

  MemoryFileSystem fs_;
  DirectorySearch search_;
};

TEST_F(DirectoryTreeTest, BreadthFirst) {
  for (const char* dir : {"D:\\R\\A\\A1\\X\\", "D:\\R\\B\\B1\\"}) fs_.AddDirectory(dir);
  fs_.AddFile("D:\\R\\A\\FILE.TXT", "files are never collected");
  fs_.AddDirectory("D:\\R\\GAMES.OLD\\");
  std::vector<std::string> visited;
  EXPECT_EQ(Collect("D:\\R\\", &visited),
            (std::vector<std::string>{"D:\\R\\A\\", "D:\\R\\B\\", "D:\\R\\GAMES.OLD\\",
                                      "D:\\R\\A\\A1\\", "D:\\R\\B\\B1\\", "D:\\R\\A\\A1\\X\\"}));
  EXPECT_EQ(visited, Collect("D:\\R\\"));
}

TEST_F(DirectoryTreeTest, LeavesOutWhatCannotBeCollected) {
  fs_.AddDirectory("D:\\HIDDEN\\BELOW\\", 0);
  fs_.AddDirectory("D:\\HIDDEN\\", kAttrHidden);
  fs_.AddDirectory("D:\\SYSTEM\\", kAttrSystem);
  fs_.AddDirectory("D:\\GAMES\\ACTION\\");
  EXPECT_EQ(Collect("D:\\"), (std::vector<std::string>{"D:\\GAMES\\", "D:\\GAMES\\ACTION\\"}));
  EXPECT_TRUE(Collect("D:\\NOWHERE\\").empty());
  EXPECT_TRUE(Collect("D:\\GAMES\\ACTION\\").empty());
}

TEST_F(DirectoryTreeTest, SameNameInTwoPlaces) {
  fs_.AddDirectory("D:\\A\\DOCS\\");
  fs_.AddDirectory("D:\\B\\DOCS\\");
  EXPECT_EQ(Collect("D:\\"),
            (std::vector<std::string>{"D:\\A\\", "D:\\B\\", "D:\\A\\DOCS\\", "D:\\B\\DOCS\\"}));
}

}  // namespace
}  // namespace vorn
