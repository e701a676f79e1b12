// Files on Windows as the host rooms open, read, write and sync them: the
// flags of open(2) as POSIX gives them meaning, offsets past 4 GiB, and the
// syncs the journal makes (FlushFileBuffers), through a file open only for
// reading too.

#include "platform/win/posix.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"
#include "platform/host_files/entry_calls.h"
#include "platform/host_files/unique_fd.h"
#include "windows/units/test_folder.h"

namespace vorn {
namespace {

using testing::TestFolder;

TEST(PosixTest, OpenFlagsMeanWhatTheyMeanOnPosix) {
  TestFolder folder;
  folder.Write("FILE.TXT", "old");
  folder.MakeFolder("DIR");
  const struct {
    const char* name;
    int flags;
    int error;  // 0: opened
  } cases[] = {
      {"FILE.TXT", O_RDONLY, 0},
      {"file.txt", O_RDWR, 0},
      {"MISSING.TXT", O_RDONLY, ENOENT},
      {"NOWHERE/FILE.TXT", O_RDONLY, ENOENT},
      {"NOWHERE/FILE.TXT", O_RDWR | O_CREAT, ENOENT},
      {"FILE.TXT", O_RDWR | O_CREAT | O_EXCL, EEXIST},
      {"FILE.TXT", O_RDONLY | O_DIRECTORY, ENOTDIR},
      // Windows refuses a folder's write access (DOS's 5 either way).
      {"DIR", O_RDWR, EACCES},
      {"DIR", O_RDONLY | O_DIRECTORY, 0},
      {"NEW.TXT", O_RDWR | O_CREAT | O_EXCL, 0},
  };
  for (const auto& c : cases) {
    errno = 0;
    UniqueFd fd = OpenRetrying(AT_FDCWD, folder.Host(c.name).c_str(), c.flags, 0644);
    EXPECT_EQ(static_cast<bool>(fd), c.error == 0) << c.name << " " << c.flags;
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error) << c.name << " " << c.flags;
    }
  }

  UniqueFd append = OpenRetrying(AT_FDCWD, folder.Host("FILE.TXT").c_str(), O_WRONLY | O_APPEND);
  ASSERT_TRUE(append);
  ASSERT_EQ(::write(append.get(), "+new", size_t{4}), 4);
  append.reset();
  EXPECT_EQ(folder.Read("FILE.TXT"), "old+new");
  UniqueFd cut = OpenRetrying(AT_FDCWD, folder.Host("FILE.TXT").c_str(), O_WRONLY | O_TRUNC);
  ASSERT_TRUE(cut);
  cut.reset();
  EXPECT_EQ(folder.Read("FILE.TXT"), "");
}

// A file of an image larger than 4 GiB is read at its real offsets.
TEST(PosixTest, ReadsAndWritesPastFourGigabytes) {
  TestFolder folder;
  UniqueFd fd = OpenRetrying(AT_FDCWD, folder.Host("BIG.ISO").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_TRUE(fd);
  const off_t beyond = (off_t{5} << 30) + 3;
  ASSERT_EQ(pwrite(fd.get(), "far", 3, beyond), 3);
  ASSERT_EQ(pwrite(fd.get(), "near", 4, 3), 4);
  char got[4] = {};
  size_t count = 0;
  ASSERT_TRUE(ReadAt(fd.get(), static_cast<uint64_t>(beyond), got, sizeof got, &count));
  EXPECT_EQ(std::string(got, count), "far");
  ASSERT_TRUE(ReadAt(fd.get(), 3, got, 4, &count));
  EXPECT_EQ(std::string(got, count), "near");
  struct stat st;
  ASSERT_TRUE(StatOpen(fd.get(), &st));
  EXPECT_EQ(st.st_size, beyond + 3);
  // At and past the end: nothing, and no failure.
  ASSERT_TRUE(ReadAt(fd.get(), static_cast<uint64_t>(beyond) + 3, got, 4, &count));
  EXPECT_EQ(count, 0u);
}

// Every sync the journal makes holds on Windows: of a file written, of one
// only read, of the whole file system, of a folder's names.
TEST(PosixTest, TheJournalsSyncsHold) {
  TestFolder folder;
  folder.MakeFolder("bbs/CDLIST");
  folder.Write("bbs/FILECFG.PRO", "areas", FILE_ATTRIBUTE_READONLY);
  HostFileSystem host({{'C', folder.Host("bbs")}}, folder.Host("bbs"), nullptr);

  ASSERT_EQ(host.Create("C:\\VORNRUN.JNL"), kDosOk);
  std::unique_ptr<File> journal;
  ASSERT_EQ(host.Open("C:\\VORNRUN.JNL", OpenMode::kReadWriteDenyWrite, &journal), kDosOk);
  ASSERT_EQ(journal->Write("begin", 5), kDosOk);
  EXPECT_EQ(journal->SyncData(), kDosOk);
  EXPECT_EQ(journal->Sync(), kDosOk);
  ASSERT_EQ(host.Create("C:\\CDLIST\\DISC0.BBS"), kDosOk);
  std::unique_ptr<File> list;
  ASSERT_EQ(host.Open("C:\\CDLIST\\DISC0.BBS", OpenMode::kReadWriteDenyWrite, &list), kDosOk);
  ASSERT_EQ(list->Write("line\r\n", 6), kDosOk);
  list.reset();
  // A file written and removed since is no trouble to the file system's sync.
  ASSERT_EQ(host.Create("C:\\CDLIST\\GONE.BBS"), kDosOk);
  ASSERT_EQ(host.Open("C:\\CDLIST\\GONE.BBS", OpenMode::kReadWriteDenyWrite, &list), kDosOk);
  list.reset();
  ASSERT_EQ(host.Remove("C:\\CDLIST\\GONE.BBS"), kDosOk);
  EXPECT_EQ(journal->SyncFileSystem(), kDosOk);

  // One open only for reading, even one no one may write.
  std::unique_ptr<File> areas;
  ASSERT_EQ(host.Open("C:\\FILECFG.PRO", OpenMode::kReadBbs, &areas), kDosOk);
  EXPECT_EQ(areas->SyncData(), kDosOk);
  EXPECT_EQ(areas->Sync(), kDosOk);
  ASSERT_EQ(host.Open("C:\\CDLIST\\DISC0.BBS", OpenMode::kReadBbs, &list), kDosOk);
  EXPECT_EQ(list->Sync(), kDosOk);
  EXPECT_TRUE(SyncDirectory(folder.Host("bbs/CDLIST")));
  EXPECT_EQ(journal->Close(), kDosOk);
  EXPECT_EQ(folder.Read("bbs/VORNRUN.JNL"), "begin");
}

}  // namespace
}  // namespace vorn
