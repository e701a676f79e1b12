// What the list's own pass keeps: a compressed tar or a solid 7z is read
// once however many list files and archives it holds, the kept lists
// opened from memory and the archives' FILE_ID.DIZ known, the others (and
// any kept one past a bound) unpacked as before.

#include "platform/drives/archive_library_members.h"

#include <gtest/gtest.h>

#include <cstring>

#include "doubles/archive_tools.h"
#include "doubles/host_files.h"
#include "platform/dos/read_only_file.h"
#include "platform/drives/archive_drive.h"
#include "platform/media/archive_reader.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// An archive's bytes as a File that counts what is read of it.
class CountedFile : public ReadOnlyFile {
 public:
  explicit CountedFile(std::string bytes) : ReadOnlyFile(bytes.size()), bytes_(std::move(bytes)) {}
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  int16_t ReadAt(uint64_t offset, char* buffer, size_t size, size_t* count) override {
    std::memcpy(buffer, bytes_.data() + offset, size);
    *count = size;
    bytes_read_ += size;
    return kDosOk;
  }

  std::string bytes_;
  uint64_t bytes_read_ = 0;
};

class ArchiveLibraryMembersTest : public ::testing::Test {
 protected:
  fs::path tree() const { return dir_.path() / "tree"; }

  // Packs the tree by `command` (run in it, making ../A) and lists it,
  // keeping FILES.BBS and DESCRIPT.ION.
  void PackAndList(const std::string& command) {
    ASSERT_TRUE(RunIn(tree(), command)) << command;
    archive_ = std::make_shared<CountedFile>(ReadHostFile(dir_.path() / "A"));
    members_ = std::make_unique<ArchiveLibraryMembers>();
    members_->KeepFilesRead({{"FILES.BBS", "DESCRIPT.ION"}, true});
    MemberTree tree;
    std::string why;
    uint64_t before = 0;
    ASSERT_EQ(members_->List(*archive_, &tree, &why, &before), ArchiveMembers::Listed::kWhole)
        << why;
    dirs_ = tree.Finish();
  }

  // The entry at `path` ("GAMES/FILES.BBS", upper case).
  const TreeEntry& Entry(const std::string& path) {
    const TreeDirectory* dir = &dirs_[0];
    size_t at = 0;
    for (;;) {
      const size_t slash = path.find('/', at);
      const std::string part = path.substr(at, slash - at);
      const TreeEntry* found = nullptr;
      for (const TreeEntry& entry : dir->entries) {
        if (entry.upper == part) found = &entry;
      }
      EXPECT_NE(found, nullptr) << path;
      if (found == nullptr) return dirs_[0].entries[0];
      if (slash == std::string::npos) return *found;
      dir = &dirs_[found->id - 1];
      at = slash + 1;
    }
  }

  // Opens the member at `path` as the drive does: *kept when it came from
  // what the list's pass kept. Its bytes.
  std::string Open(const std::string& path, bool* kept) {
    const TreeEntry& entry = Entry(path);
    std::unique_ptr<File> file;
    std::string why;
    std::string data;
    *kept = members_->OpenInPlace(archive_, entry.id, entry.size, &file, &why) ==
            ArchiveMembers::InPlace::kOpened;
    if (!*kept) {
      EXPECT_TRUE(members_->Unpack(*archive_, entry.id, kMaxUnpackedMember + 1, &data, &why))
          << path << ": " << why;
      return data;
    }
    data.resize(entry.size + 1);
    size_t count = 0;
    EXPECT_EQ(file->Read(data.data(), data.size(), &count), kDosOk);
    data.resize(count);
    return data;
  }

  TempDir dir_;
  std::shared_ptr<CountedFile> archive_;
  std::unique_ptr<ArchiveLibraryMembers> members_;
  std::vector<TreeDirectory> dirs_;
};

TEST_F(ArchiveLibraryMembersTest, TheListsPassKeepsTheNamedMembers) {
  struct Packer {
    const char* program;
    const char* command;
  } packers[] = {
      {"tar", "tar cJf ../A ."},
      {"tar", "tar czf ../A ."},
      {"7z", "7z a -bd -ms=on ../A.7z . && mv ../A.7z ../A"},
  };
  for (const Packer& packer : packers) {
    SCOPED_TRACE(packer.command);
    if (!HaveProgram(packer.program)) continue;
    fs::remove_all(tree());
    WriteHostFile(tree() / "GAMES" / "FILES.BBS", "A.ZIP  a game\r\n");
    WriteHostFile(tree() / "GAMES" / "DESCRIPT.ION", "A.ZIP the game\r\n");
    const std::string zip = StoredZip({{"FILE_ID.DIZ", "The game\r\n"}, {"GAME.EXE", "MZ"}});
    WriteHostFile(tree() / "GAMES" / "A.ZIP", zip);
    WriteHostFile(tree() / "utils" / "files.bbs", "lower case on the disc\r\n");
    WriteHostFile(tree() / "README", "r");
    PackAndList(packer.command);
    const uint64_t listed = archive_->bytes_read();

    // In any order, none of them reads the archive again.
    bool kept = false;
    EXPECT_EQ(Open("UTILS/FILES.BBS", &kept), "lower case on the disc\r\n");
    EXPECT_TRUE(kept);
    EXPECT_EQ(Open("GAMES/DESCRIPT.ION", &kept), "A.ZIP the game\r\n");
    EXPECT_TRUE(kept);
    EXPECT_EQ(Open("GAMES/FILES.BBS", &kept), "A.ZIP  a game\r\n");
    EXPECT_TRUE(kept);
    EXPECT_EQ(Open("GAMES/FILES.BBS", &kept), "A.ZIP  a game\r\n");
    EXPECT_TRUE(kept);
    // An archive in it: its FILE_ID.DIZ was read in the same pass.
    const TreeEntry& entry = Entry("GAMES/A.ZIP");
    std::unique_ptr<File> file;
    std::string why;
    ASSERT_EQ(members_->OpenInPlace(archive_, entry.id, entry.size, &file, &why),
              ArchiveMembers::InPlace::kOpened);
    const ArchiveDiz diz = ReadArchiveDiz(*file);
    EXPECT_EQ(diz.status, ArchiveDizStatus::kFound);
    EXPECT_EQ(diz.text, "The game\r\n");
    EXPECT_EQ(archive_->bytes_read(), listed);
    // Its bytes, and any other member, are unpacked from the archive.
    EXPECT_EQ(Open("GAMES/A.ZIP", &kept), zip);
    EXPECT_EQ(Open("README", &kept), "r");
    EXPECT_FALSE(kept);
    EXPECT_GT(archive_->bytes_read(), listed);
  }
}

// One member past kMaxKeptMember, and those past kMaxKeptBytes in all, are
// not kept, and open whole all the same.
TEST_F(ArchiveLibraryMembersTest, WhatIsKeptIsBounded) {
  REQUIRE_PROGRAM("tar");
  fs::remove_all(tree());
  const std::string large(kMaxKeptMember + 1, 'l');
  WriteHostFile(tree() / "LARGE" / "FILES.BBS", large);
  const size_t fill = kMaxKeptBytes / kMaxKeptMember;
  const std::string most(kMaxKeptMember, 'm');
  for (size_t i = 0; i <= fill; ++i) {
    WriteHostFile(tree() / ("M" + std::to_string(i)) / "FILES.BBS", most);
  }
  // In this order in the archive: the large one first, the last one past
  // the bound.
  std::string command = "tar cf ../A LARGE";
  for (size_t i = 0; i <= fill; ++i) command += " M" + std::to_string(i);
  PackAndList(command);

  bool kept = true;
  EXPECT_EQ(Open("LARGE/FILES.BBS", &kept), large);
  EXPECT_FALSE(kept);
  EXPECT_EQ(Open("M" + std::to_string(fill) + "/FILES.BBS", &kept), most);
  EXPECT_FALSE(kept);
  for (size_t i = 0; i < fill; ++i) {
    EXPECT_EQ(Open("M" + std::to_string(i) + "/FILES.BBS", &kept).size(), most.size());
    EXPECT_TRUE(kept) << i;
  }
}

// A kept member whose data is damaged ends the pass that reads it; the list
// stays whole, as without keeping, and only that member cannot be opened.
TEST_F(ArchiveLibraryMembersTest, AKeptMemberDamagedLeavesTheListWhole) {
  REQUIRE_PROGRAM("7z");
  fs::remove_all(tree());
  std::string noise;
  for (uint32_t i = 0, x = 1; i < 3000; ++i, x = x * 1103515245 + 12345)
    noise += "abcdefghij"[x % 10];
  WriteHostFile(tree() / "A" / "FILES.BBS", noise);
  WriteHostFile(tree() / "B" / "FILES.BBS", "B.ZIP  b\r\n");
  // Not solid: the list passes over each member's data without reading it.
  ASSERT_TRUE(RunIn(tree(), "7z a -bd -ms=off ../A.7z A B && mv ../A.7z ../A"));
  std::string bytes = ReadHostFile(dir_.path() / "A");
  bytes[32 + 100] ^= 0x55;  // in the first member's packed data
  WriteHostFile(dir_.path() / "A", bytes);
  archive_ = std::make_shared<CountedFile>(bytes);
  members_ = std::make_unique<ArchiveLibraryMembers>();
  members_->KeepFilesRead({{"FILES.BBS"}, false});
  MemberTree tree;
  std::string why;
  uint64_t before = 0;
  ASSERT_EQ(members_->List(*archive_, &tree, &why, &before), ArchiveMembers::Listed::kWhole) << why;
  dirs_ = tree.Finish();
  bool kept = false;
  EXPECT_EQ(Open("B/FILES.BBS", &kept), "B.ZIP  b\r\n");
  const TreeEntry& damaged = Entry("A/FILES.BBS");
  std::string data;
  EXPECT_FALSE(members_->Unpack(*archive_, damaged.id, kMaxUnpackedMember + 1, &data, &why));
}

}  // namespace
}  // namespace vorn
