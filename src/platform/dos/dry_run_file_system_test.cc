/*
 * Runs a DryRunFileSystem over a MemoryFileSystem and looks at both sides: what the caller is told
 * through `dry_`, and what `real_` holds afterwards. Opens, writes, cuts and creates must look
 * successful to the caller while the file system below keeps its content and its lock state.
 * Errors of the real file system must come through unchanged.
 */
#include "platform/dos/dry_run_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/file_contents.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

class DryRunFileSystemTest : public ::testing::Test {
 protected:
  DryRunFileSystemTest() {
    real_.AddDirectory("C:\\BBS\\CDLIST\\");
    real_.AddFile("C:\\BBS\\FILECFG.PRO", "RECORDS");
  }

  MemoryFileSystem real_;
  // Keeps a reference to `real_`, so it must be declared after it.
  DryRunFileSystem dry_{real_};
};

TEST_F(DryRunFileSystemTest, WritesChangeNothingButTheSizeTheyWouldGive) {
  std::unique_ptr<File> file;
  ASSERT_EQ(dry_.Open("C:\\BBS\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  uint64_t size = 0;
  ASSERT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 7u);
  // Writing at the end adds 10 to the 7 bytes of "RECORDS", which gives the 17 expected below.
  EXPECT_EQ(file->Seek(size), kDosOk);
  EXPECT_EQ(file->Write("0123456789", 10), kDosOk);
  EXPECT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 17u);
  // The bytes on disk read as they are; the would-be bytes are not kept.
  EXPECT_EQ(ReadAll(*file), "RECORDS");
  EXPECT_EQ(file->Truncate(3), kDosOk);
  EXPECT_EQ(ReadAll(*file), "REC");
  file.reset();
  EXPECT_EQ(dry_.Remove("C:\\BBS\\FILECFG.PRO"), kDosAccessDenied);
  EXPECT_EQ(real_.Content("C:\\BBS\\FILECFG.PRO"), "RECORDS");
}

TEST_F(DryRunFileSystemTest, NothingIsLockedForWriting) {
  std::unique_ptr<File> dry_file;
  ASSERT_EQ(dry_.Open("C:\\BBS\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &dry_file), kDosOk);
  std::unique_ptr<File> other;
  // Succeeds while `dry_file` is still open, which shows that the dry open asked the real file
  // system for reading only.
  EXPECT_EQ(real_.Open("C:\\BBS\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &other), kDosOk);
}

TEST_F(DryRunFileSystemTest, ACreatedFileExistsForTheRunOnly) {
  const std::string name = "C:\\BBS\\CDLIST\\DISC0.BBS";
  std::unique_ptr<File> file;
  // Until Create has noted the name, a writing open is answered by the real file system, which has
  // no such file.
  EXPECT_EQ(dry_.Open(name, OpenMode::kReadWriteDenyWrite, &file), kDosFileNotFound);
  EXPECT_EQ(dry_.Create(name), kDosOk);
  ASSERT_EQ(dry_.Open(name, OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(file->Write("LINE\r\n", 6), kDosOk);
  uint64_t size = 0;
  EXPECT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(ReadAll(*file), "");  // the would-be bytes are not kept
  EXPECT_FALSE(real_.Exists(name));
  // Made again, it is empty again.
  file.reset();
  // Each open of a created name starts with size 0, so the 6 bytes counted before do not carry
  // over.
  EXPECT_EQ(dry_.Create(name), kDosOk);
  ASSERT_EQ(dry_.Open(name, OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 0u);
}

TEST_F(DryRunFileSystemTest, FailuresAreTheRealOnes) {
  std::unique_ptr<File> file;
  EXPECT_EQ(dry_.Create("C:\\NOWHERE\\DISC0.BBS"), kDosPathNotFound);
  EXPECT_EQ(dry_.Open("C:\\NOWHERE\\DISC0.BBS", OpenMode::kReadWriteDenyWrite, &file),
            kDosPathNotFound);
  real_.FailOpen("C:\\BBS\\FILECFG.PRO", kDosAccessDenied);
  EXPECT_EQ(dry_.Open("C:\\BBS\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file),
            kDosAccessDenied);
}

}  // namespace
}  // namespace vorn
