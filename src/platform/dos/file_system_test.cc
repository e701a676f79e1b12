// What every FileSystem does alike, run on the memory file system of the
// unit tests and on the host's: the same tree made in each (drive C: the
// BBS and the current directory, D: the CD), the same calls, the same
// answers. What only the host has (links, FIFOs, lower-case host names, locks
// of other processes, descriptors) is tested beside the host's parts.

#include "platform/dos/file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "doubles/file_contents.h"
#include "doubles/host_files.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

// Worked out as (14 << 9) | (3 << 5) | 5.
constexpr uint16_t kDate = 0x1C65;  // 5 March 1994

// MemoryTree and HostTree share no base class. The typed tests call their members by name, so a
// member that a test uses must exist in both with a matching signature.
class MemoryTree {
 public:
  static constexpr const char* kName = "Memory";
  MemoryTree() { fs_.AddDirectory("D:\\"); }
  FileSystem& fs() { return fs_; }
  uint64_t creations() const { return fs_.creations().count(); }
  void AddFile(std::string_view dos_name, std::string content, uint16_t date = kDate) {
    fs_.AddFile(dos_name, std::move(content), date);
  }
  void AddDirectory(std::string_view dos_dir) { fs_.AddDirectory(dos_dir); }
  std::optional<std::string> Content(std::string_view dos_name) { return fs_.Content(dos_name); }
  // Runs `body` with writes to `dos_name` failing past `limit` bytes.
  int WithSizeLimit(std::string_view dos_name, uint64_t limit, const std::function<int()>& body) {
    fs_.LimitSize(dos_name, limit);
    return body();
  }

 private:
  MemoryFileSystem fs_;
};

// Each drive is a subdirectory of one temporary directory, handed to HostFileSystem as the root of
// its letter; C also serves as the current directory.
class HostTree {
 public:
  static constexpr const char* kName = "Host";
  HostTree() {
    std::filesystem::create_directories(dir_.path() / "C");
    std::filesystem::create_directories(dir_.path() / "D");
  }
  // The file system is made at the first call, after whatever the test has put in the tree by
  // then. Until that call creations() answers 0.
  FileSystem& fs() {
    if (!fs_) {
      fs_ = std::make_unique<HostFileSystem>(
          std::map<char, std::string>{{'C', (dir_.path() / "C").string()},
                                      {'D', (dir_.path() / "D").string()}},
          (dir_.path() / "C").string(), nullptr);
    }
    return *fs_;
  }
  uint64_t creations() const { return fs_ ? fs_->creations().count() : 0; }
  void AddFile(std::string_view dos_name, std::string content, uint16_t date = kDate) {
    const std::filesystem::path path = HostPath(dos_name);
    WriteHostFile(path, content);
    // Takes the date word apart again: 0x1C65 gives 1994, 3 and 5. Noon keeps the file's local
    // date clear of midnight, so a shift of an hour cannot move it to another day.
    SetHostTime(path, LocalNoon((date >> 9) + 1980, (date >> 5) & 15, date & 31));
  }
  void AddDirectory(std::string_view dos_dir) {
    std::filesystem::create_directories(HostPath(dos_dir));
  }
  std::optional<std::string> Content(std::string_view dos_name) {
    const std::filesystem::path path = HostPath(dos_name);
    // A missing file, or a directory of that name, gives no value, which a test can tell from a
    // file that exists and is empty.
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return ReadHostFile(path);
  }
  // Runs `body` in a child process whose files cannot grow past `limit`.
  int WithSizeLimit(std::string_view, uint64_t limit, const std::function<int()>& body) {
    // The limit holds for whatever file the child writes, so the name is not needed. Objects that
    // `body` makes or changes stay in the child; the parent gets the returned number and finds the
    // files on disk.
    return RunWithFileSizeLimit(limit, body);
  }

 private:
  // The tests name everything in full and in upper case, as it is on the host.
  std::filesystem::path HostPath(std::string_view dos_name) const {
    // The drive letter becomes the subdirectory and the colon is skipped: "C:\LISTS\OLD.BBS" turns
    // into C/LISTS/OLD.BBS below the temporary directory. A name without a drive would lose its
    // first two characters here.
    std::string path = dir_.str() + "/" + dos_name[0];
    for (char c : dos_name.substr(2)) path.push_back(c == '\\' ? '/' : c);
    return path;
  }

  // Declared before `fs_`, so it is destroyed after it: the file system is gone before its
  // directory is.
  TempDir dir_;
  std::unique_ptr<HostFileSystem> fs_;
};

// GoogleTest calls GetName for each type in the list, so failures are reported under "Memory" or
// "Host" instead of a bare index.
struct TreeName {
  template <typename Tree>
  static std::string GetName(int) {
    return Tree::kName;
  }
};

// Each test gets a fresh tree. The base class depends on the template parameter, so test bodies
// must reach its members through `this->`.
template <typename Tree>
class FileSystemTest : public ::testing::Test {
 protected:
  FileSystem& fs() { return tree_.fs(); }
  Tree tree_;
};

using Trees = ::testing::Types<MemoryTree, HostTree>;
TYPED_TEST_SUITE(FileSystemTest, Trees, TreeName);

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TYPED_TEST(FileSystemTest, OpenAndCreateErrors) {
  this->tree_.AddFile("D:\\GAMES\\FILES.BBS", "list");
  this->tree_.AddFile("C:\\LISTS\\OLD.BBS", "old");
  this->tree_.AddDirectory("C:\\FILECFG.PRO");  // a directory where the file should be
  // "File not found" is kept for a missing last component. A missing directory, an unknown drive
  // or a file used as a directory is "path not found", and opening a directory is "access denied".
  // The row with "x/.." passes although no X exists, because the name is normalised as text before
  // anything is looked up.
  struct Case {
    const char* name;
    OpenMode mode;
    int16_t error;
  } cases[] = {
      {"D:\\GAMES\\NONE.ZIP", OpenMode::kRead, kDosFileNotFound},
      {"D:\\NONE\\FILES.BBS", OpenMode::kRead, kDosPathNotFound},
      {"D:\\GAMES\\FILES.BBS\\X", OpenMode::kRead, kDosPathNotFound},
      {"Q:\\FILES.BBS", OpenMode::kRead, kDosPathNotFound},
      {"D:\\GAMES", OpenMode::kRead, kDosAccessDenied},
      {"D:\\", OpenMode::kRead, kDosAccessDenied},
      {"C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, kDosAccessDenied},
      {"d:/games/./x/../files.bbs", OpenMode::kRead, kDosOk},
      {"LISTS\\OLD.BBS", OpenMode::kRead, kDosOk},
      {"D:\\GAMES\\FILES.BBS", OpenMode::kReadWriteDenyWrite, kDosOk},
  };
  std::unique_ptr<File> file;
  for (const Case& c : cases) {
    EXPECT_EQ(this->fs().Open(c.name, c.mode, &file), c.error) << c.name;
    // The failing rows come first, while `file` is still null, so this checks that a failed open
    // hands nothing out.
    EXPECT_EQ(file != nullptr, c.error == kDosOk) << c.name;
  }
  // The last row opened FILES.BBS for writing; closing it here releases its lock before the
  // creates.
  file.reset();

  EXPECT_EQ(this->fs().Create("C:\\NONE\\NEW.BBS"), kDosPathNotFound);
  EXPECT_EQ(this->fs().Create("D:\\GAMES\\FILES.BBS\\NEW.BBS"), kDosPathNotFound);
  EXPECT_EQ(this->fs().Create("C:\\"), kDosAccessDenied);
  EXPECT_EQ(this->fs().Create("C:\\FILECFG.PRO"), kDosAccessDenied);
  // Creates that failed must not be counted.
  EXPECT_EQ(this->tree_.creations(), 0u);
}

TYPED_TEST(FileSystemTest, DenyWriteOpenLocksOutOtherWriters) {
  this->tree_.AddFile("C:\\FILECFG.PRO", "hello");
  std::unique_ptr<File> writer;
  std::unique_ptr<File> other;
  ASSERT_EQ(this->fs().Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &writer), kDosOk);
  EXPECT_EQ(this->fs().Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &other),
            kDosFileLocked);
  std::unique_ptr<File> reader;
  ASSERT_EQ(this->fs().Open("C:\\FILECFG.PRO", OpenMode::kRead, &reader), kDosOk);
  EXPECT_EQ(reader->Write("x", 1), kDosAccessDenied);
  EXPECT_EQ(reader->Truncate(0), kDosAccessDenied);

  uint64_t size = 0;
  ASSERT_EQ(writer->Size(&size), kDosOk);
  EXPECT_EQ(size, 5u);
  // Seeking 2 past the 5 bytes leaves a gap that reads as zeros, so the file grows to 5 + 2 + 2 =
  // 9 bytes. The reader was opened before the write and must still see it. The expected text needs
  // its length spelled out because of the NULs inside.
  ASSERT_EQ(writer->Seek(size + 2), kDosOk);
  ASSERT_EQ(writer->Write("!!", 2), kDosOk);
  EXPECT_EQ(ReadAll(*reader), std::string("hello\0\0!!", 9));

  writer.reset();  // the lock goes with the close
  EXPECT_EQ(this->fs().Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &other), kDosOk);
}

TYPED_TEST(FileSystemTest, ListingHoldsTheDosNamesInOrder) {
  this->tree_.AddFile("D:\\CD\\ZETA.ZIP", "12345");
  this->tree_.AddFile("D:\\CD\\ALPHA.TXT", "");
  this->tree_.AddFile("D:\\CD\\A-B", "");
  this->tree_.AddFile("D:\\CD\\A.B", "");
  this->tree_.AddFile("D:\\CD\\LONGFILENAME.TXT", "");
  this->tree_.AddFile("D:\\CD\\X.ABCD", "");
  this->tree_.AddFile("D:\\CD\\SUB\\FILE.TXT", "");

  std::vector<DirEntry> entries;
  ASSERT_EQ(this->fs().ListDirectory("D:\\CD\\", &entries), kDosOk);
  // The order is by byte value: "-" (0x2D) comes before "." (0x2E), so A-B precedes A.B. Names
  // that do not fit 8.3 are left out, not shortened. The indexes 3 (SUB) and 4 (ZETA.ZIP) used
  // below rest on this list.
  ASSERT_EQ(Names(entries),
            (std::vector<std::string>{"A-B", "A.B", "ALPHA.TXT", "SUB", "ZETA.ZIP"}));
  EXPECT_EQ(entries[3].attributes, kAttrDirectory);
  EXPECT_EQ(entries[4].attributes, 0);
  EXPECT_EQ(entries[4].inode, 0u);
  uint64_t device = 0;
  uint64_t inode = 0;
  // Asked without the closing backslash, the directory must give the same pair that its entry in
  // the listing carries.
  ASSERT_EQ(this->fs().IdentifyDirectory("D:\\CD\\SUB", &device, &inode), kDosOk);
  EXPECT_NE(inode, 0u);
  EXPECT_EQ(entries[3].device, device);
  EXPECT_EQ(entries[3].inode, inode);

  FileInfo info;
  ASSERT_EQ(this->fs().Examine("D:\\CD\\", entries[4], &info), kDosOk);
  EXPECT_EQ(info.size, 5u);
  EXPECT_EQ(info.date, kDate);
  ASSERT_EQ(this->fs().Examine("D:\\CD\\", entries[3], &info), kDosOk);
  // A directory reports size 0, whatever size the host keeps for it.
  EXPECT_EQ(info.size, 0u);

  EXPECT_EQ(this->fs().ListDirectory("D:\\NONE\\", &entries), kDosPathNotFound);
  EXPECT_EQ(this->fs().ListDirectory("D:\\CD\\ZETA.ZIP", &entries), kDosPathNotFound);
  EXPECT_EQ(this->fs().IdentifyDirectory("D:\\CD\\ZETA.ZIP", &device, &inode), kDosPathNotFound);
}

TYPED_TEST(FileSystemTest, CreateMakesAnEmptyFileForTheOpenThatFollows) {
  this->tree_.AddFile("C:\\LISTS\\OLD.BBS", "old lines");
  ASSERT_EQ(this->fs().Create("C:\\LISTS\\OLD.BBS"), kDosOk);
  EXPECT_EQ(this->tree_.Content("C:\\LISTS\\OLD.BBS"), "");
  ASSERT_EQ(this->fs().Create("c:\\lists\\new.bbs"), kDosOk);
  // Cutting OLD.BBS to nothing counts as a creation just as making NEW.BBS does.
  EXPECT_EQ(this->tree_.creations(), 2u);

  std::unique_ptr<File> file;
  ASSERT_EQ(this->fs().Open("C:\\LISTS\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &file), kDosOk);
  // Starts at 1 so that the 0 expected below can only come from the call.
  uint64_t size = 1;
  ASSERT_EQ(file->Size(&size), kDosOk);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(file->Write("line\r\n", 6), kDosOk);
  std::unique_ptr<File> other;
  // The relative name leads to the same file, so the lock must follow the file and not the
  // spelling.
  EXPECT_EQ(this->fs().Open("LISTS\\NEW.BBS", OpenMode::kReadWriteDenyWrite, &other),
            kDosFileLocked);
  file.reset();
  EXPECT_EQ(this->tree_.Content("C:\\LISTS\\NEW.BBS"), "line\r\n");
}

TYPED_TEST(FileSystemTest, AWriteThatCannotBeWholeWritesNothing) {
  this->tree_.AddFile("C:\\FILECFG.PRO", "abcd");
  // The body reports by number, 1 to 5 for the step that failed, because on the host it runs in a
  // child process whose test failures would not reach this one.
  int result = this->tree_.WithSizeLimit("C:\\FILECFG.PRO", 10, [this] {
    std::unique_ptr<File> file;
    if (this->fs().Open("C:\\FILECFG.PRO", OpenMode::kReadWriteDenyWrite, &file) != kDosOk)
      return 1;
    file->Seek(4);
    // From offset 4 the write would end at 20, past the limit of 10. Six of its bytes would fit,
    // yet none may stay, so the size must still be 4.
    if (file->Write("0123456789012345", 16) != kDosAccessDenied) return 2;
    uint64_t size = 0;
    if (file->Size(&size) != kDosOk || size != 4) return 3;
    uint64_t offset = 0;
    if (file->Torn(&offset)) return 4;
    // No Seek comes before this write, so the failed one must also have left the position at 4;
    // the file then ends at 8, within the limit.
    if (file->Write("0123", 4) != kDosOk) return 5;  // a write that fits still goes in
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(this->tree_.Content("C:\\FILECFG.PRO"), "abcd0123");
}

}  // namespace
}  // namespace vorn
