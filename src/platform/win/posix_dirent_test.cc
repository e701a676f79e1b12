// A Windows folder as DOS sees it through the run's own file system: the
// names valid as 8.3 names by the rules of every host, never Windows' own
// short names for the others; hidden and system from the folder's
// attributes; each file's size and date, each folder's identity.

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/drives/host_file_system.h"
#include "windows/units/test_folder.h"

namespace vorn {
namespace {

using testing::TestFolder;

// Sets the file's last change to noon of a day by the local calendar.
void SetLocalNoon(const std::wstring& path, WORD year, WORD month, WORD day) {
  SYSTEMTIME local = {};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = 12;
  SYSTEMTIME utc;
  FILETIME time;
  TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
  SystemTimeToFileTime(&utc, &time);
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

TEST(PosixDirentTest, AFolderIsListedAsDosSeesIt) {
  TestFolder folder;
  for (const char* name : {"game.zip", "README", "a_long_file_name.txt", ".hidden", "two words",
                           "a.b.c", "x.abcd", "ok.tx", "plus+.zip", "\xc3\xa4.txt", "Notes.txt"}) {
    folder.Write(std::string("cd/") + name, "");
  }
  folder.Write("cd/HIDDEN.TXT", "", FILE_ATTRIBUTE_HIDDEN);
  folder.Write("cd/IO.SYS", "", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  folder.Write("cd/OLD.TXT", "", FILE_ATTRIBUTE_READONLY);
  folder.MakeFolder("cd/Sub");
  folder.MakeFolder("cd/Program Files");

  HostFileSystem host({{'D', folder.Host("cd")}}, folder.Host(), nullptr);
  std::vector<DirEntry> entries;
  ASSERT_EQ(host.ListDirectory("D:\\", &entries), kDosOk);
  std::map<std::string, uint8_t> seen;
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) {
    names.push_back(entry.name);
    seen[entry.name] = entry.attributes;
  }
  // No A_LONG~1.TXT or PROGRA~1: a name that is no 8.3 name is left out, as
  // on every host, so a disc gives the same areas on both.
  EXPECT_EQ(names, (std::vector<std::string>{"GAME.ZIP", "HIDDEN.TXT", "IO.SYS", "NOTES.TXT",
                                             "OK.TX", "OLD.TXT", "README", "SUB", "\xc3\xa4.TXT"}));
  if (!(GetFileAttributesW(folder.Windows("cd/HIDDEN.TXT").c_str()) & FILE_ATTRIBUTE_HIDDEN)) {
    GTEST_SKIP() << "this file system keeps no attributes for wine";
  }
  EXPECT_EQ(seen["HIDDEN.TXT"] & (kAttrHidden | kAttrSystem), kAttrHidden);
  EXPECT_EQ(seen["IO.SYS"] & (kAttrHidden | kAttrSystem), kAttrHidden | kAttrSystem);
  EXPECT_EQ(seen["GAME.ZIP"] & (kAttrHidden | kAttrSystem | kAttrDirectory), 0);
  EXPECT_EQ(seen["SUB"] & kAttrDirectory, kAttrDirectory);
}

TEST(PosixDirentTest, FilesAreExaminedAndFoldersKnownAgain) {
  TestFolder folder;
  folder.Write("cd/Tools/EDIT.EXE", std::string(4242, 'e'));
  SetLocalNoon(folder.Windows("cd/Tools/EDIT.EXE"), 1995, 3, 4);
  folder.MakeFolder("cd/Tools/Sub");
  HostFileSystem host({{'D', folder.Host("cd")}}, folder.Host(), nullptr);

  std::vector<DirEntry> entries;
  ASSERT_EQ(host.ListDirectory("D:\\TOOLS", &entries), kDosOk);
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_EQ(entries[0].name, "EDIT.EXE");
  FileInfo info;
  ASSERT_EQ(host.Examine("D:\\TOOLS", entries[0], &info), kDosOk);
  EXPECT_EQ(info.size, 4242u);
  EXPECT_EQ(info.date, DosDate(1995, 3, 4));

  // A folder's identity is the same however it is reached.
  ASSERT_EQ(entries[1].name, "SUB");
  uint64_t device = 0;
  uint64_t inode = 0;
  ASSERT_EQ(host.IdentifyDirectory("d:\\tools\\sub", &device, &inode), kDosOk);
  EXPECT_NE(inode, 0u);
  EXPECT_EQ(device, entries[1].device);
  EXPECT_EQ(inode, entries[1].inode);
  uint64_t other_inode = 0;
  ASSERT_EQ(host.IdentifyDirectory("D:\\TOOLS", &device, &other_inode), kDosOk);
  EXPECT_NE(other_inode, inode);

  EXPECT_EQ(host.ListDirectory("D:\\NOWHERE", &entries), kDosPathNotFound);
}

}  // namespace
}  // namespace vorn
