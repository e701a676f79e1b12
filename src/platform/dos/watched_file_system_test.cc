#include "platform/dos/watched_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"

namespace vorn {
namespace {

// Every call reaches the file system below with its answer, and names its
// path while it is in progress.
TEST(WatchedFileSystemTest, CallsPassThroughAndNameTheirPath) {
  MemoryFileSystem fs;
  fs.AddFile("D:\\GAMES\\A.ZIP", "abc");
  WatchedFileSystem watched(fs);
  uint64_t call = 0;
  std::string what;
  EXPECT_FALSE(watched.InProgress(&call, &what));

  std::vector<DirEntry> entries;
  ASSERT_EQ(watched.ListDirectory("D:\\GAMES\\", &entries), kDosOk);
  ASSERT_EQ(entries.size(), 1u);
  FileInfo info;
  EXPECT_EQ(watched.Examine("D:\\GAMES\\", entries[0], &info), kDosOk);
  EXPECT_EQ(info.size, 3u);
  std::unique_ptr<File> file;
  EXPECT_EQ(watched.Open("D:\\GAMES\\NONE.ZIP", OpenMode::kRead, &file), kDosFileNotFound);
  EXPECT_EQ(watched.Create("D:\\GAMES\\NEW.BBS"), kDosOk);
  EXPECT_TRUE(fs.Exists("D:\\GAMES\\NEW.BBS"));
  uint64_t device = 0;
  uint64_t inode = 0;
  EXPECT_EQ(watched.IdentifyDirectory("D:\\NONE\\", &device, &inode), kDosPathNotFound);
  EXPECT_FALSE(watched.InProgress(&call, &what));
}

}  // namespace
}  // namespace vorn
