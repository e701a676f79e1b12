/*
 * Checks the in-memory file system on its own: how it reads DOS names, how its staged failures and
 * attributes show, and what its event log holds. Each test builds a fresh instance, lays out files
 * with the setup calls, then works through the same Open, Create and listing calls that production
 * code would use.
 */
#include "doubles/memory_file_system.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Reduces a listing to its names, so order and number are checked in one comparison.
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
  // Slashes count as backslashes, "." and "x\.." vanish, and text after the blank is ignored. No
  // directory x exists: the name is reduced before the tree is searched.
  EXPECT_TRUE(fs.Exists("D:/Games/./x/../Files.bbs  trailing"));
  EXPECT_TRUE(fs.Exists("C:\\BBS\\FILECFG.PRO"));
  EXPECT_TRUE(fs.Exists("\\BBS\\FILECFG.PRO"));
  // More ".." than there are levels stops at the root.
  EXPECT_TRUE(fs.Exists("..\\..\\..\\BBS\\FILECFG.PRO"));
  EXPECT_EQ(fs.Content("d:\\games\\files.bbs"), "list");
  EXPECT_FALSE(fs.Content("D:\\GAMES").has_value());
}

// Open, create, listing and the rest are tested with the host's in
// platform/file_system_test.cc; here is what only the double has.

TEST(MemoryFileSystemTest, ReadOnlyAttributeRefusesWriters) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\RO.TXT", "x", 0, kAttrReadOnly);
  std::unique_ptr<File> file;
  EXPECT_EQ(fs.Open("C:\\RO.TXT", OpenMode::kReadWriteDenyWrite, &file), kDosAccessDenied);
  EXPECT_EQ(fs.Create("C:\\RO.TXT"), kDosAccessDenied);
  // The attribute stops writers only, and the refused Create above must not have emptied the file.
  EXPECT_EQ(fs.Open("C:\\RO.TXT", OpenMode::kRead, &file), kDosOk);
  EXPECT_EQ(fs.Content("C:\\RO.TXT"), "x");
}

TEST(MemoryFileSystemTest, StagedFailures) {
  MemoryFileSystem fs;
  fs.AddFile("C:\\LOCKED.PRO", "");
  fs.FailOpen("C:\\LOCKED.PRO", kDosFileLocked);
  // Staged before the directory or the file exists. The directory is added next, since without it
  // Create would stop at path not found and never reach the staged error.
  fs.FailCreate("C:\\BBS\\LIST0.BBS", kDosAccessDenied);
  fs.AddDirectory("C:\\BBS");
  fs.LimitSize("C:\\FULL.BBS", 4);
  fs.AddFile("C:\\FULL.BBS", "");
  fs.AddFile("D:\\BAD.BBS", "0123456789");
  fs.FailReadsAfter("D:\\BAD.BBS", 6);

  std::unique_ptr<File> file;
  EXPECT_EQ(fs.Open("C:\\LOCKED.PRO", OpenMode::kRead, &file), kDosFileLocked);
  EXPECT_EQ(fs.Create("C:\\BBS\\LIST0.BBS"), kDosAccessDenied);
  // A refused create must leave no entry behind.
  EXPECT_FALSE(fs.Exists("C:\\BBS\\LIST0.BBS"));

  ASSERT_EQ(fs.Open("C:\\FULL.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  EXPECT_EQ(file->Write("abc", 3), kDosOk);
  EXPECT_EQ(file->Write("de", 2), kDosAccessDenied);  // would cross the limit: nothing written
  EXPECT_EQ(fs.Content("C:\\FULL.BBS"), "abc");

  // Opening into the same pointer also closes FULL.BBS.
  ASSERT_EQ(fs.Open("D:\\BAD.BBS", OpenMode::kRead, &file), kDosOk);
  char buffer[16];
  size_t count = 0;
  // Asks for 16 bytes of a 10-byte file and gets the 6 before the staged limit; only the following
  // read fails.
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosOk);
  EXPECT_EQ(std::string(buffer, count), "012345");
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &count), kDosAccessDenied);
}

TEST(MemoryFileSystemTest, ListingShowsTheGivenAttributesAndReportedSizes) {
  MemoryFileSystem fs;
  fs.AddFile("D:\\CD\\ALPHA.TXT", "");
  fs.AddFile("D:\\CD\\HIDDEN.SYS", "", 0, kAttrHidden);
  fs.AddDirectory("D:\\CD\\SECRET", kAttrHidden);
  // The file is empty, so this size can only come from the staging. It lies above 2147483647, so a
  // signed 32-bit size on the way would spoil it.
  fs.SetReportedSize("D:\\CD\\ALPHA.TXT", 4000000000u);

  std::vector<DirEntry> entries;
  ASSERT_EQ(fs.ListDirectory("D:\\CD\\", &entries), kDosOk);
  // The order is that of the upper-cased names, and the indexes below rely on it.
  ASSERT_EQ(Names(entries), (std::vector<std::string>{"ALPHA.TXT", "HIDDEN.SYS", "SECRET"}));
  EXPECT_EQ(entries[1].attributes, kAttrHidden);
  EXPECT_EQ(entries[2].attributes, kAttrDirectory | kAttrHidden);
  FileInfo info;
  ASSERT_EQ(fs.Examine("D:\\CD\\", entries[0], &info), kDosOk);
  EXPECT_EQ(info.size, 4000000000u);
}

// Tests replay these to see what a kill at any moment would leave.
TEST(MemoryFileSystemTest, ChangesAreRecordedInOrderAndFilesCanBeRemoved) {
  MemoryFileSystem fs;
  // Setup leaves no event, so the expected log starts with the create.
  fs.AddFile("C:\\BBS\\OLD.BBS", "old");
  ASSERT_EQ(fs.Create("c:\\bbs\\new.bbs"), kDosOk);
  std::unique_ptr<File> file;
  ASSERT_EQ(fs.Open("C:\\BBS\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  ASSERT_EQ(file->Write("abc", 3), kDosOk);
  ASSERT_EQ(file->Sync(), kDosOk);
  // Cuts "abc" to one byte; the event carries the new length as its offset.
  ASSERT_EQ(file->Truncate(1), kDosOk);
  EXPECT_EQ(fs.Remove("C:\\BBS\\NEW.BBS"), kDosAccessDenied);  // it is open
  // Closing the handle lifts the refusal seen just above.
  file.reset();
  EXPECT_EQ(fs.Remove("C:\\BBS\\NEW.BBS"), kDosOk);
  EXPECT_EQ(fs.Remove("C:\\BBS\\NEW.BBS"), kDosFileNotFound);
  EXPECT_EQ(fs.Remove("C:\\BBS"), kDosAccessDenied);
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"C:\\BBS\\OLD.BBS", "old"}}));

  std::vector<std::string> seen;
  for (const auto& event : fs.events()) {
    // Indexed by the value of Event::Kind, so the words must stay in the order of that enum.
    const char* kinds[] = {"write", "cut", "create", "remove", "sync"};
    seen.push_back(std::string(kinds[static_cast<int>(event.kind)]) + " " + event.name + " " +
                   std::to_string(event.offset) + " " + event.data);
  }
  // Names appear in upper case although the create used lower case, and the three refused removals
  // leave no trace: only changes that took place are logged.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "create C:\\BBS\\NEW.BBS 0 ",
                      "write C:\\BBS\\NEW.BBS 0 abc",
                      "sync C:\\BBS\\NEW.BBS 0 ",
                      "cut C:\\BBS\\NEW.BBS 1 ",
                      "remove C:\\BBS\\NEW.BBS 0 ",
                  }));
}

}  // namespace
}  // namespace vorn
