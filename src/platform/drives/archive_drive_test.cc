// Archive drives through the host file system: the same calls as on a host
// directory, answered from archives made by the real packers (libarchive's
// formats and ARJ).

#include "platform/drives/archive_drive.h"

#include <gtest/gtest.h>

#include "doubles/archive_tools.h"
#include "doubles/disc_images.h"
#include "doubles/host_files.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct Packer {
  const char* program;
  const char* command;  // run in the tree, makes ../A
};

// Each packs the tree with and without directory members, compressed and
// stored.
const Packer kPackers[] = {
    {"zip", "zip -qr ../A.zip . && mv ../A.zip ../A"},
    {"zip", "zip -qrD0 ../A.zip . && mv ../A.zip ../A"},
    {"zip", "zip -qr -fz ../A.zip . && mv ../A.zip ../A"},  // ZIP64: read by libarchive
    {"7z", "7z a -bd ../A.7z . && mv ../A.7z ../A"},
    {"tar", "tar cf ../A ."},
    {"tar", "tar czf ../A GAMES README lower.txt 'Long Name.txt'"},
    {"tar", "tar cJf ../A ."},
    {"arj", "arj a -r -y ../A.arj '*' && mv ../A.arj ../A"},
    {"arj", "arj a -r -y -m0 ../A.arj '*' && mv ../A.arj ../A"},
};

class ArchiveDriveTest : public ::testing::Test {
 protected:
  void MakeTree() {
    fs::remove_all(tree());
    WriteHostFile(tree() / "GAMES" / "FILES.BBS", "A.ZIP  a game\r\n");
    WriteHostFile(tree() / "GAMES" / "A.ZIP", std::string(5000, 'z'));
    WriteHostFile(tree() / "GAMES" / "INNER" / "B.TXT", "b");
    WriteHostFile(tree() / "README", "r");
    WriteHostFile(tree() / "lower.txt", "l");
    WriteHostFile(tree() / "Long Name.txt", "long");
    ASSERT_TRUE(SetNoonDate(tree() / "GAMES" / "A.ZIP", 1995, 6, 15));
  }
  fs::path tree() const { return dir_.path() / "tree"; }

  void Pack(const std::string& command) {
    fs::remove(archive_);
    ASSERT_TRUE(RunIn(tree(), command)) << command;
  }

  // A file system with D: the archive (its bytes `bytes` when given).
  std::unique_ptr<HostFileSystem> Drives(const std::string* bytes = nullptr) {
    if (bytes != nullptr) WriteHostFile(archive_, *bytes);
    notes_.clear();
    return std::make_unique<HostFileSystem>(
        std::map<char, std::string>{{'D', archive_.string()}, {'C', dir_.str()}}, dir_.str(),
        [this](std::string_view line) { notes_.emplace_back(line); });
  }

  static std::vector<std::string> Names(FileSystem& fs, const std::string& dir) {
    std::vector<DirEntry> entries;
    EXPECT_EQ(fs.ListDirectory(dir, &entries), kDosOk) << dir;
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) names.push_back(entry.name);
    return names;
  }

  static std::string Contents(FileSystem& fs, const std::string& name, int16_t* error) {
    std::unique_ptr<File> file;
    *error = fs.Open(name, OpenMode::kRead, &file);
    std::string data;
    if (*error != kDosOk) return data;
    char buffer[1000];
    size_t count = 0;
    while (file->Read(buffer, sizeof buffer, &count) == kDosOk && count > 0) {
      data.append(buffer, count);
    }
    return data;
  }

  TempDir dir_;
  fs::path archive_ = dir_.path() / "A";
  std::vector<std::string> notes_;
};

TEST_F(ArchiveDriveTest, ServesTheTreeAsADosDrive) {
  for (const Packer& packer : kPackers) {
    SCOPED_TRACE(packer.command);
    if (!HaveProgram(packer.program)) {
      std::cerr << packer.program << " is missing (scripts/install-deps test): skipped\n";
      continue;
    }
    MakeTree();
    Pack(packer.command);
    auto fs = Drives();

    // 8.3 names only, upper-cased and sorted; directories implied by the
    // members' paths where the packer stored none.
    EXPECT_EQ(Names(*fs, "D:\\"), (std::vector<std::string>{"GAMES", "LOWER.TXT", "README"}));
    EXPECT_EQ(Names(*fs, "D:\\GAMES"), (std::vector<std::string>{"A.ZIP", "FILES.BBS", "INNER"}));
    EXPECT_EQ(Names(*fs, "d:\\games\\inner"), (std::vector<std::string>{"B.TXT"}));

    std::vector<DirEntry> entries;
    ASSERT_EQ(fs->ListDirectory("D:\\GAMES", &entries), kDosOk);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].attributes, 0);
    EXPECT_EQ(entries[2].attributes, kAttrDirectory);
    FileInfo info;
    ASSERT_EQ(fs->Examine("D:\\GAMES", entries[0], &info), kDosOk);
    EXPECT_EQ(info.size, 5000u);
    EXPECT_EQ(info.date, DosDate(1995, 6, 15));

    // Two directories, two identities, each the one its entry carries.
    uint64_t device = 0, inode = 0, inner_device = 0, inner_inode = 0;
    ASSERT_EQ(fs->IdentifyDirectory("D:\\GAMES\\INNER", &inner_device, &inner_inode), kDosOk);
    EXPECT_EQ(inner_device, entries[2].device);
    EXPECT_EQ(inner_inode, entries[2].inode);
    ASSERT_EQ(fs->IdentifyDirectory("D:\\GAMES", &device, &inode), kDosOk);
    EXPECT_NE(inode, inner_inode);

    // Members read, in any order (a pass goes back to the start).
    int16_t error = -1;
    EXPECT_EQ(Contents(*fs, "D:\\README", &error), "r");
    EXPECT_EQ(Contents(*fs, "D:\\GAMES\\FILES.BBS", &error), "A.ZIP  a game\r\n");
    EXPECT_EQ(Contents(*fs, "D:\\GAMES\\A.ZIP", &error), std::string(5000, 'z'));
    EXPECT_EQ(Contents(*fs, "D:\\README", &error), "r");
    EXPECT_EQ(Contents(*fs, "D:\\LONG NAME.TXT", &error), "");  // cut at the blank
    EXPECT_EQ(error, kDosFileNotFound);
    Contents(*fs, "D:\\NONE\\README", &error);
    EXPECT_EQ(error, kDosPathNotFound);
    Contents(*fs, "D:\\GAMES", &error);
    EXPECT_EQ(error, kDosAccessDenied);

    // Read-only.
    std::unique_ptr<File> file;
    EXPECT_EQ(fs->Open("D:\\README", OpenMode::kReadWriteDenyWrite, &file), kDosAccessDenied);
    EXPECT_EQ(fs->Create("D:\\NEW.TXT"), kDosAccessDenied);
    EXPECT_TRUE(notes_.empty()) << notes_[0];
  }
}

TEST_F(ArchiveDriveTest, HostilePathsStayInsideOrAreLeftOut) {
  std::string zip = StoredZip({{"../EVIL.TXT", "e"},
                               {"/ABS.TXT", "a"},
                               {"DIR//./B.TXT", "b"},
                               {"..\\..\\ETC\\EVIL", "e"},
                               {std::string("NUL\0.TXT", 8), "n"},
                               {"B.TXT", "file"},
                               {"B.TXT/C.TXT", "c"},  // a file where a directory would be
                               {"DIR/B.TXT/D.TXT", "d"},
                               {"", "empty"}});
  auto fs = Drives(&zip);
  EXPECT_EQ(Names(*fs, "D:\\"), (std::vector<std::string>{"ABS.TXT", "B.TXT", "DIR"}));
  EXPECT_EQ(Names(*fs, "D:\\DIR"), (std::vector<std::string>{"B.TXT"}));
  int16_t error = -1;
  EXPECT_EQ(Contents(*fs, "D:\\DIR\\B.TXT", &error), "b");
  EXPECT_EQ(Contents(*fs, "D:\\..\\EVIL.TXT", &error), "");
  EXPECT_EQ(error, kDosFileNotFound);
  // Told in one note, with the first of them.
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("5 members"), std::string::npos) << notes_[0];
  EXPECT_NE(notes_[0].find("../EVIL.TXT"), std::string::npos) << notes_[0];
}

TEST_F(ArchiveDriveTest, AnArchiveThatCannotBeReadIsPathNotFound) {
  std::string damaged_zip = "PK\3\4" + std::string(200, 'x');
  std::string damaged_gzip = "\x1f\x8b" + std::string(200, 'x');
  for (const std::string& bytes : {damaged_zip, damaged_gzip}) {
    auto fs = Drives(&bytes);
    std::vector<DirEntry> entries;
    EXPECT_EQ(fs->ListDirectory("D:\\", &entries), kDosPathNotFound);
    std::unique_ptr<File> file;
    EXPECT_EQ(fs->Open("D:\\README", OpenMode::kRead, &file), kDosPathNotFound);
    EXPECT_EQ(fs->Create("D:\\NEW"), kDosPathNotFound);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_NE(notes_[0].find("the archive " + archive_.string() + ", which cannot be read"),
              std::string::npos)
        << notes_[0];
  }
}

// One damaged part way through keeps what came before, told and counted.
TEST_F(ArchiveDriveTest, AnArchiveCutShortKeepsTheMembersBeforeTheDamage) {
  REQUIRE_PROGRAM("tar");
  MakeTree();
  WriteHostFile(tree() / "ZZ" / "BIG.DAT", std::string(200000, 'q'));
  Pack("tar cf ../A README ZZ");
  std::string tar = ReadHostFile(archive_);
  tar.resize(100000);
  auto fs = Drives(&tar);
  EXPECT_EQ(Names(*fs, "D:\\"), (std::vector<std::string>{"README", "ZZ"}));
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("damaged after its first"), std::string::npos) << notes_[0];
  EXPECT_EQ(fs->unreadable_directories(), 1u);
}

TEST_F(ArchiveDriveTest, EncryptedMembersAreListedButNotOpened) {
  const Packer encrypted[] = {
      {"zip", "zip -qr -P secret ../A.zip . && mv ../A.zip ../A"},
      {"7z", "7z a -bd -psecret ../A.7z . && mv ../A.7z ../A"},
      {"arj", "arj a -r -y -gsecret ../A.arj '*' && mv ../A.arj ../A"},
  };
  for (const Packer& packer : encrypted) {
    SCOPED_TRACE(packer.command);
    if (!HaveProgram(packer.program)) continue;
    MakeTree();
    Pack(packer.command);
    auto fs = Drives();
    std::vector<DirEntry> entries;
    ASSERT_EQ(fs->ListDirectory("D:\\GAMES", &entries), kDosOk);
    ASSERT_EQ(entries.size(), 3u);
    FileInfo info;
    ASSERT_EQ(fs->Examine("D:\\GAMES", entries[0], &info), kDosOk);
    EXPECT_EQ(info.size, 5000u);
    int16_t error = -1;
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(Contents(*fs, "D:\\GAMES\\A.ZIP", &error), "");
      EXPECT_EQ(error, kDosAccessDenied);
    }
    ASSERT_EQ(notes_.size(), 1u);  // once per member
    EXPECT_NE(notes_[0].find("D:\\GAMES\\A.ZIP cannot be read"), std::string::npos) << notes_[0];
  }
}

// A stored member is read in place whatever its size; a packed one is
// unpacked to at most kMaxUnpackedMember bytes.
TEST_F(ArchiveDriveTest, LargeMembers) {
  REQUIRE_PROGRAM("zip");
  fs::remove_all(tree());
  std::string big(kMaxUnpackedMember + 10, 'b');
  big[kMaxUnpackedMember] = 'e';
  WriteHostFile(tree() / "BIG.STO", big);
  WriteHostFile(tree() / "BIG.DAT", big);
  Pack("zip -q -n .STO ../A.zip BIG.STO BIG.DAT && mv ../A.zip ../A");
  auto fs = Drives();
  int16_t error = -1;
  std::unique_ptr<File> file;
  ASSERT_EQ(fs->Open("D:\\BIG.STO", OpenMode::kRead, &file), kDosOk);
  char tail[20];
  size_t count = 0;
  ASSERT_EQ(file->Seek(kMaxUnpackedMember - 5), kDosOk);
  ASSERT_EQ(file->Read(tail, sizeof tail, &count), kDosOk);
  EXPECT_EQ(std::string(tail, count), "bbbbbebbbbbbbbb");
  EXPECT_EQ(Contents(*fs, "D:\\BIG.DAT", &error), "");
  EXPECT_EQ(error, kDosAccessDenied);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("larger than 16 MiB"), std::string::npos) << notes_[0];
}

}  // namespace
}  // namespace vorn
