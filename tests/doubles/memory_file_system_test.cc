#include "doubles/memory_file_system.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"

namespace vorn {
namespace {

std::string ReadAll(File& file) {
  std::string text;
  char buffer[7];
  size_t count = 0;
  while (file.Read(buffer, sizeof buffer, &count) == kDosOk && count > 0) {
    text.append(buffer, count);
  }
  return text;
}

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(MemoryFileSystemTest, NamesAreDosNames) {
  MemoryFileSystem fs;
  fs.AddFile("d:\\games\\files.bbs", "list");
  fs.SetCurrentDirectory("C:\\BBS\\");
  fs.AddFile("FILECFG.PRO", "");

  EXPECT_TRUE(fs.Exists("D:\\GAMES\\FILES.BBS"));
  EXPECT_TRUE(fs.Exists("D:/Games/./x/../Files.bbs  trailing"));
  EXPECT_TRUE(fs.Exists("C:\\BBS\\FILECFG.PRO"));
  EXPECT_TRUE(fs.Exists("\\BBS\\FILECFG.PRO"));
  EXPECT_TRUE(fs.Exists("..\\..\\..\\BBS\\FILECFG.PRO"));
  EXPECT_EQ(fs.Content("d:\\games\\files.bbs"), "list");
  EXPECT_FALSE(fs.Content("D:\\GAMES").has_value());
}

TEST(MemoryFileSystemTest, OpenErrors) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\DIR\\FILE.TXT", "x");
  fs.AddFile("C:\\RO.TXT", "x", 0, kAttrReadOnly);
  std::unique_ptr<File> file;
  struct Case {
    const char* name;
    OpenMode mode;
    int16_t error;
  } cases[] = {
      {"C:\\DIR\\MISSING.TXT", OpenMode::kRead, kDosFileNotFound},
      {"C:\\NODIR\\FILE.TXT", OpenMode::kRead, kDosPathNotFound},
      {"C:\\DIR\\FILE.TXT\\X", OpenMode::kRead, kDosPathNotFound},
      {"Q:\\FILE.TXT", OpenMode::kRead, kDosPathNotFound},
      {"C:\\DIR", OpenMode::kRead, kDosAccessDenied},
      {"C:\\RO.TXT", OpenMode::kReadWriteDenyWrite, kDosAccessDenied},
      {"C:\\RO.TXT", OpenMode::kRead, kDosOk},
      {"C:\\DIR\\FILE.TXT", OpenMode::kReadWriteDenyWrite, kDosOk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fs.Open(c.name, c.mode, &file), c.error) << c.name;
    EXPECT_EQ(file != nullptr, c.error == kDosOk) << c.name;
  }
  EXPECT_EQ(fs.open_count(), 8);
}

TEST(MemoryFileSystemTest, ReadWriteAndDenyWrite) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\A.TXT", "hello");
  std::unique_ptr<File> reader;
  ASSERT_EQ(fs.Open("C:\\A.TXT", OpenMode::kRead, &reader), kDosOk);
  EXPECT_EQ(reader->Write("x", 1), kDosAccessDenied);
  EXPECT_EQ(reader->Truncate(0), kDosAccessDenied);

  std::unique_ptr<File> writer;
  ASSERT_EQ(fs.Open("C:\\A.TXT", OpenMode::kReadWriteDenyWrite, &writer), kDosOk);
  std::unique_ptr<File> second;
  EXPECT_EQ(fs.Open("C:\\A.TXT", OpenMode::kReadWriteDenyWrite, &second), kDosFileLocked);
  uint64_t size = 0;
  ASSERT_EQ(writer->Size(&size), kDosOk);
  ASSERT_EQ(writer->Seek(size + 2), kDosOk);
  ASSERT_EQ(writer->Write("!!", 2), kDosOk);
  EXPECT_EQ(fs.Content("C:\\A.TXT"), std::string("hello\0\0!!", 9));
  EXPECT_EQ(ReadAll(*reader), std::string("hello\0\0!!", 9));

  writer.reset();  // the lock goes with the close
  EXPECT_EQ(fs.Open("C:\\A.TXT", OpenMode::kReadWriteDenyWrite, &second), kDosOk);
}

TEST(MemoryFileSystemTest, CreateTruncatesAndCounts) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\BBS\\OLD.BBS", "old");
  EXPECT_EQ(fs.Create("C:\\BBS\\OLD.BBS"), kDosOk);
  EXPECT_EQ(fs.Content("C:\\BBS\\OLD.BBS"), "");
  EXPECT_EQ(fs.Create("c:\\bbs\\new.bbs"), kDosOk);
  EXPECT_TRUE(fs.Exists("C:\\BBS\\NEW.BBS"));
  EXPECT_EQ(fs.creations(), 2u);
  EXPECT_EQ(fs.Create("C:\\NONE\\NEW.BBS"), kDosPathNotFound);
  EXPECT_EQ(fs.Create("C:\\BBS"), kDosAccessDenied);
  EXPECT_EQ(fs.creations(), 2u);
}

TEST(MemoryFileSystemTest, StagedFailures) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\LOCKED.PRO", "");
  fs.FailOpen("C:\\LOCKED.PRO", kDosFileLocked);
  fs.FailCreate("C:\\BBS\\LIST0.BBS", kDosAccessDenied);
  fs.AddDirectory("C:\\BBS");
  fs.LimitSize("C:\\FULL.BBS", 4);
  fs.AddFile("C:\\FULL.BBS", "");
  fs.AddFile("D:\\BAD.BBS", "0123456789");
  fs.FailReadsAfter("D:\\BAD.BBS", 6);

  std::unique_ptr<File> file;
  EXPECT_EQ(fs.Open("C:\\LOCKED.PRO", OpenMode::kRead, &file), kDosFileLocked);
  EXPECT_EQ(fs.Create("C:\\BBS\\LIST0.BBS"), kDosAccessDenied);
  EXPECT_FALSE(fs.Exists("C:\\BBS\\LIST0.BBS"));

  ASSERT_EQ(fs.Open("C:\\FULL.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(file->Write("abc", 3), kDosOk);
  EXPECT_EQ(file->Write("de", 2), kDosAccessDenied);  // would cross the limit: nothing written
  EXPECT_EQ(fs.Content("C:\\FULL.BBS"), "abc");

  ASSERT_EQ(fs.Open("D:\\BAD.BBS", OpenMode::kRead, &file), kDosOk);
  char buffer[16];
  size_t count = 0;
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosOk);
  EXPECT_EQ(std::string(buffer, count), "012345");
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosAccessDenied);
}

TEST(MemoryFileSystemTest, ListDirectoryAndExamine) {
  MemoryFileSystem fs;
  fs.AddFile("D:\\CD\\ZETA.ZIP", "12345", 0x1C65);
  fs.AddFile("D:\\CD\\ALPHA.TXT", "");
  fs.AddFile("D:\\CD\\LONGFILENAME.TXT", "");
  fs.AddFile("D:\\CD\\HIDDEN.SYS", "", 0, kAttrHidden);
  fs.AddDirectory("D:\\CD\\SUB");
  fs.SetReportedSize("D:\\CD\\ALPHA.TXT", 4000000000u);

  std::vector<DirEntry> entries;
  ASSERT_EQ(fs.ListDirectory("D:\\CD\\", &entries), kDosOk);
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"ALPHA.TXT", "HIDDEN.SYS", "SUB", "ZETA.ZIP"}));
  EXPECT_EQ(entries[1].attributes, kAttrHidden);
  EXPECT_EQ(entries[2].attributes, kAttrDirectory);
  EXPECT_NE(entries[2].inode, 0u);
  EXPECT_EQ(fs.list_count(), 1);

  FileInfo info;
  ASSERT_EQ(fs.Examine("D:\\CD\\", entries[3], &info), kDosOk);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.date, 0x1C65);
  ASSERT_EQ(fs.Examine("D:\\CD\\", entries[0], &info), kDosOk);
  EXPECT_EQ(info.size, 4000000000u);

  EXPECT_EQ(fs.ListDirectory("D:\\NONE\\", &entries), kDosPathNotFound);
  EXPECT_EQ(fs.ListDirectory("D:\\CD\\ZETA.ZIP", &entries), kDosPathNotFound);
}

}  // namespace
}  // namespace vorn
