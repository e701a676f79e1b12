// Image drives through the host file system: the same calls as on a host
// directory, answered from the image.

#include "platform/drives/image_drive.h"

#include <gtest/gtest.h>

#include <functional>

#include "doubles/disc_images.h"
#include "doubles/host_files.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Each test starts from a freshly made image of a small tree; good_ keeps its bytes, so a test can
// damage a copy and hand that to FileSystem.
class ImageDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GENISOIMAGE();
    fs::path tree = dir_.path() / "tree";
    WriteHostFile(tree / "GAMES" / "FILES.BBS", "A.ZIP  a game\r\n");
    WriteHostFile(tree / "GAMES" / "A.ZIP", std::string(5000, 'z'));
    WriteHostFile(tree / "GAMES" / "INNER" / "B.TXT", "b");
    WriteHostFile(tree / "SECRET.TXT", "s");
    WriteHostFile(tree / "README", "r");
    ASSERT_TRUE(SetNoonDate(tree / "GAMES" / "A.ZIP", 1995, 6, 15));
    // ISO level 1 keeps the names to 8.3 form, and -hidden sets the hidden flag on SECRET.TXT
    // while leaving its record in the directory.
    ASSERT_TRUE(MakeIsoImage(tree, image_, "-iso-level 1 -hidden SECRET.TXT"));
    good_ = ReadHostFile(image_);
  }

  // A file system with D: the image (its bytes `bytes` when given).
  std::unique_ptr<HostFileSystem> FileSystem(const std::string* bytes = nullptr) {
    // The bytes must be on disk before the drive is first used, since the image is opened only
    // then.
    if (bytes != nullptr) WriteHostFile(image_, *bytes);
    notes_.clear();
    // C: is the host directory that holds the image, an ordinary drive to compare with.
    return std::make_unique<HostFileSystem>(
        std::map<char, std::string>{{'D', image_.string()}, {'C', dir_.str()}}, dir_.str(),
        [this](std::string_view line) { notes_.emplace_back(line); });
  }

  TempDir dir_;
  fs::path image_ = dir_.path() / "disc.iso";
  std::string good_;
  std::vector<std::string> notes_;
};

TEST_F(ImageDriveTest, ListsTheRecordsAsADosSearchDelivers) {
  auto fs = FileSystem();
  std::vector<DirEntry> entries;
  ASSERT_EQ(fs->ListDirectory("D:\\", &entries), kDosOk);
  std::vector<std::string> names;
  for (const DirEntry& entry : entries) names.push_back(entry.name);
  // The hidden file is listed too: leaving it out is the search's work, not the drive's.
  EXPECT_EQ(names, (std::vector<std::string>{"GAMES", "README", "SECRET.TXT"}));
  EXPECT_EQ(entries[0].attributes, kAttrDirectory);
  EXPECT_EQ(entries[1].attributes, 0);
  EXPECT_EQ(entries[2].attributes, kAttrHidden);

  // A search sees it as on any drive, the hidden file only when asked for.
  DirectorySearch search(*fs, fs->creations());
  // The drive letter and directory are in lower case here, so this also checks that case does not
  // matter.
  ASSERT_TRUE(search.FindFirst("d:\\games\\*.ZIP", 0));
  EXPECT_EQ(search.found().name, "A.ZIP");
  FileInfo info;
  ASSERT_EQ(search.Examine(&info), kDosOk);
  EXPECT_EQ(info.size, 5000u);
  EXPECT_EQ(info.date, DosDate(1995, 6, 15));
  // The same name is looked up twice and only the attribute mask differs, so the hidden flag alone
  // decides.
  EXPECT_FALSE(search.FindFirst("D:\\SECRET.TXT", 0));
  EXPECT_TRUE(search.FindFirst("D:\\SECRET.TXT", kAttrHidden));
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ImageDriveTest, EveryOpenIsReadOnly) {
  auto fs = FileSystem();
  std::unique_ptr<File> file;
  ASSERT_EQ(fs->Open("D:\\games\\a.zip", OpenMode::kRead, &file), kDosOk);
  // The buffer is larger than the 5000-byte file, so the count must stop at the file's end and not
  // at the 6000 bytes asked for.
  std::string data(6000, '\0');
  size_t count = 0;
  ASSERT_EQ(file->Read(data.data(), data.size(), &count), kDosOk);
  EXPECT_EQ(data.substr(0, count), std::string(5000, 'z'));
  EXPECT_EQ(file->Write("x", 1), kDosAccessDenied);

  // The errors tell apart what failed: a missing last part is a file not found, a missing
  // directory or a file used as one is a path not found, and a directory opened as a file is
  // denied.
  struct Case {
    const char* name;
    OpenMode mode;
    int16_t error;
  } cases[] = {
      {"D:\\GAMES\\A.ZIP", OpenMode::kReadWriteDenyWrite, kDosAccessDenied},
      {"D:\\GAMES\\NONE.ZIP", OpenMode::kRead, kDosFileNotFound},
      {"D:\\NONE\\A.ZIP", OpenMode::kRead, kDosPathNotFound},
      {"D:\\README\\A.ZIP", OpenMode::kRead, kDosPathNotFound},
      {"D:\\GAMES", OpenMode::kRead, kDosAccessDenied},
      {"D:\\", OpenMode::kRead, kDosAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(fs->Open(c.name, c.mode, &file), c.error) << c.name;
  EXPECT_EQ(fs->Create("D:\\GAMES\\NEW.BBS"), kDosAccessDenied);
  // Creating is denied even where the directory does not exist, so the answer does not depend on
  // the path.
  EXPECT_EQ(fs->Create("D:\\NONE\\NEW.BBS"), kDosAccessDenied);
}

TEST_F(ImageDriveTest, AnImageThatCannotBeReadIsAnUnusableDrive) {
  // Each damage works on its own copy of the good bytes. The cut leaves 16 * 2048 + 10 = 32778
  // bytes: the 16 sectors before the descriptors and the first 10 bytes of the first descriptor.
  // Its "CD001" mark at 32769 survives, so the file still counts as an image.
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    // What the note says of it: an image that cannot be read, or a file
    // that no reader takes.
    bool image;
  } cases[] = {
      {"not an image", [](std::string* s) { s->assign(100000, 'x'); }, false},
      {"empty", [](std::string* s) { s->clear(); }, false},
      {"cut in its descriptors", [](std::string* s) { s->resize(16 * 2048 + 10); }, true},
      {"root of absurd length", [](std::string* s) { PutLe32(s, kIsoRootRecord + 10, 0xFFFFFFFF); },
       true},
  };
  for (const Case& c : cases) {
    std::string bytes = good_;
    c.damage(&bytes);
    auto fs = FileSystem(&bytes);
    std::vector<DirEntry> entries;
    std::unique_ptr<File> file;
    // Three different calls are made on the broken drive, yet the one note expected below shows
    // that the failure is remembered after the first.
    EXPECT_EQ(fs->ListDirectory("D:\\", &entries), kDosPathNotFound) << c.what;
    EXPECT_EQ(fs->Open("D:\\GAMES\\FILES.BBS", OpenMode::kRead, &file), kDosPathNotFound);
    uint64_t device, inode;
    EXPECT_EQ(fs->IdentifyDirectory("D:\\GAMES", &device, &inode), kDosPathNotFound);
    ASSERT_EQ(notes_.size(), 1u) << c.what;
    // The note names the resolved path, which can differ from image_ when the temporary directory
    // is reached through a link.
    const std::string path = fs::canonical(image_).string();
    // Only the start of the note is compared, as find must give 0; the reason that follows for an
    // image is left open.
    EXPECT_EQ(notes_[0].find(c.image ? "drive D: is mapped to the image " + path +
                                           ", which cannot be read: "
                                     : "drive D: is mapped to " + path +
                                           ", which cannot be read: it is neither a disc image "
                                           "nor an archive VORN reads"),
              0u)
        << notes_[0];
    // The other drives are as they were.
    EXPECT_EQ(fs->ListDirectory("C:\\", &entries), kDosOk);
  }
}

TEST_F(ImageDriveTest, ADirectoryWhoseRecordsCannotBeReadIsLeftOutOnce) {
  std::string bytes = good_;
  // In a directory record the extent stands at offset 2, low byte first, and the length at offset
  // 10.
  uint32_t root = GetLe32(bytes, kIsoRootRecord + 2);
  size_t games = IsoRecordOffset(bytes, root, "GAMES");
  ASSERT_NE(games, std::string::npos);
  // This extent lies far past the end of the image, so the records of GAMES cannot be read while
  // its own record in the root stays whole.
  PutLe32(&bytes, games + 2, 0x7FFFFFF0);
  auto fs = FileSystem(&bytes);
  std::vector<DirEntry> entries;
  ASSERT_EQ(fs->ListDirectory("D:\\", &entries), kDosOk);
  // GAMES is still listed, because listing the root does not read the directories below it.
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(fs->ListDirectory("D:\\GAMES\\", &entries), kDosPathNotFound);
  std::unique_ptr<File> file;
  EXPECT_EQ(fs->Open("D:\\GAMES\\FILES.BBS", OpenMode::kRead, &file), kDosPathNotFound);
  // INNER's own records are undamaged, but the way to it leads through GAMES.
  EXPECT_EQ(fs->ListDirectory("D:\\GAMES\\INNER", &entries), kDosPathNotFound);
  // Three calls failed on the same extent, and it is noted and counted once.
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("directory D:\\GAMES\\ is left out: its records cannot be read"),
            std::string::npos)
      << notes_[0];
  EXPECT_EQ(fs->unreadable_directories(), 1u);
  // One unreadable directory leaves the rest of the drive usable.
  EXPECT_EQ(fs->Open("D:\\README", OpenMode::kRead, &file), kDosOk);
}

TEST_F(ImageDriveTest, ALoopOfExtentsShowsAsADirectorySeenBefore) {
  std::string bytes = good_;
  uint32_t root = GetLe32(bytes, kIsoRootRecord + 2);
  size_t games = IsoRecordOffset(bytes, root, "GAMES");
  uint32_t games_extent = GetLe32(bytes, games + 2);
  size_t inner = IsoRecordOffset(bytes, games_extent, "INNER");
  ASSERT_NE(inner, std::string::npos);
  // INNER now points at its parent's extent, so GAMES\INNER lists GAMES again, and the path can be
  // lengthened without end.
  PutLe32(&bytes, inner + 2, games_extent);
  auto fs = FileSystem(&bytes);
  // The two pairs start out different, so they can be equal only if the calls filled them in.
  uint64_t device = 0, inode = 0, looped_device = 1, looped_inode = 1;
  ASSERT_EQ(fs->IdentifyDirectory("D:\\GAMES", &device, &inode), kDosOk);
  ASSERT_EQ(fs->IdentifyDirectory("D:\\GAMES\\INNER\\INNER", &looped_device, &looped_inode),
            kDosOk);
  // A directory's identity comes from the drive and the extent, not from the path, so a walk can
  // tell that it has come round to the same place.
  EXPECT_EQ(device, looped_device);
  EXPECT_EQ(inode, looped_inode);
  std::vector<DirEntry> entries;
  ASSERT_EQ(fs->ListDirectory("D:\\GAMES", &entries), kDosOk);
  for (const DirEntry& entry : entries) {
    if (entry.name == "INNER") {
      // The listing gives the same number as IdentifyDirectory, so a walk can see the loop before
      // it enters INNER.
      EXPECT_EQ(entry.inode, inode);
    }
  }
}

}  // namespace
}  // namespace vorn
