#include "platform/media/archive_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "doubles/archive_tools.h"
#include "doubles/host_files.h"
#include "platform/dos/crc32.h"
#include "platform/media/arj_archive.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

const char kDiz[] = "\x1b[1;33mA fine door game\x1b[0m\r\n\xb0\xb1\xb2 v1.0 \r\n";

std::string Noise(size_t size) {
  std::string data(size, 0);
  uint32_t seed = 7;
  for (char& c : data) {
    seed = seed * 1664525 + 1013904223;
    c = static_cast<char>(seed >> 24);
  }
  return data;
}

void PutLe32(std::string* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

class ArchiveReaderTest : public ::testing::Test {
 protected:
  // A tree to pack: `diz_name` at its root (none when empty), a program
  // and a FILE_ID.DIZ one level down that must not be taken.
  void MakeTree(const std::string& diz_name, const std::string& diz = kDiz) {
    fs::remove_all(tree());
    WriteHostFile(tree() / "GAME.EXE", Noise(3000));
    WriteHostFile(tree() / "DOCS" / "FILE_ID.DIZ", "not the root one\r\n");
    if (!diz_name.empty()) WriteHostFile(tree() / diz_name, diz);
  }
  fs::path tree() const { return dir_.path() / "tree"; }

  // Packs the tree with `command` (run in the tree, the archive "../A").
  fs::path Pack(const std::string& command) {
    fs::path archive = dir_.path() / "A";
    fs::remove(archive);
    EXPECT_TRUE(RunIn(tree(), command)) << command;
    return archive;
  }

  ArchiveDiz Read(const fs::path& archive) {
    std::unique_ptr<File> file = OpenForReading(archive);
    EXPECT_TRUE(file) << archive;
    return file ? reader_.Read(*file) : ArchiveDiz{};
  }

  ArchiveDiz ReadBytes(const std::string& bytes) {
    fs::path path = dir_.path() / "B";
    WriteHostFile(path, bytes);
    return Read(path);
  }

  TempDir dir_;
  // One reader for every archive of a test, as a run reads them.
  ArchiveDizReader reader_;
};

struct Packer {
  const char* program;
  const char* command;
};

const Packer kPackers[] = {
    {"zip", "zip -qr ../A.zip . && mv ../A.zip ../A"},
    {"zip", "zip -qr0 ../A.zip . && mv ../A.zip ../A"},  // stored
    {"7z", "7z a -bd ../A.7z . && mv ../A.7z ../A"},
    {"tar", "tar cf ../A ."},
    {"tar", "tar czf ../A ."},
    {"arj", "arj a -r -y -m1 ../A.ARJ '*.*' && mv ../A.ARJ ../A"},
    {"arj", "arj a -r -y -m4 ../A.ARJ '*.*' && mv ../A.ARJ ../A"},
};

TEST_F(ArchiveReaderTest, FindsTheRootDizInEveryFormat) {
  for (const Packer& packer : kPackers) {
    SCOPED_TRACE(packer.command);
    if (!HaveProgram(packer.program)) {
      std::cerr << packer.program << " is missing (scripts/install-deps test): skipped\n";
      continue;
    }
    MakeTree("file_id.diz");
    ArchiveDiz found = Read(Pack(packer.command));
    EXPECT_EQ(found.status, ArchiveDizStatus::kFound) << found.why;
    EXPECT_EQ(found.text, kDiz);
    EXPECT_GT(found.bytes_read, 0u);

    MakeTree("");
    ArchiveDiz none = Read(Pack(packer.command));
    EXPECT_EQ(none.status, ArchiveDizStatus::kNone) << none.why;
    EXPECT_TRUE(none.text.empty());
  }
}

// A file whose first bytes look like one format's mark but which that format
// does not take is offered to every format: here a tar whose first member's
// name begins as a RAR does.
TEST_F(ArchiveReaderTest, AMarkThatMisleadsStillFindsTheFormat) {
  REQUIRE_PROGRAM("tar");
  MakeTree("FILE_ID.DIZ");
  fs::path archive =
      Pack("n=$(printf 'Rar!\\032\\007x') && echo hi > \"$n\" && tar cf ../A \"$n\" FILE_ID.DIZ");
  ASSERT_EQ(ReadHostFile(archive).substr(0, 6), "Rar!\x1A\x07");
  ArchiveDiz found = Read(archive);
  EXPECT_EQ(found.status, ArchiveDizStatus::kFound) << found.why;
  EXPECT_EQ(found.text, kDiz);
}

TEST_F(ArchiveReaderTest, ReadsAnLzhArchive) {
  ArchiveDiz found = ReadBytes(LzhArchive({{"README.TXT", "read me\r\n"}, {"File_Id.Diz", kDiz}}));
  EXPECT_EQ(found.status, ArchiveDizStatus::kFound) << found.why;
  EXPECT_EQ(found.text, kDiz);
  ArchiveDiz none = ReadBytes(LzhArchive({{"README.TXT", "read me\r\n"}}));
  EXPECT_EQ(none.status, ArchiveDizStatus::kNone) << none.why;
}

TEST_F(ArchiveReaderTest, ANonArchiveIsNoArchive) {
  for (const std::string& bytes : {std::string(), std::string("FILE_ID.DIZ  a text file\r\n"),
                                   Noise(5000), std::string("PK")}) {
    ArchiveDiz result = ReadBytes(bytes);
    EXPECT_EQ(result.status, ArchiveDizStatus::kNotArchive) << result.why;
  }
}

TEST_F(ArchiveReaderTest, EncryptedMembersAreNotRead) {
  const Packer encrypted[] = {
      {"zip", "zip -qr -P secret ../A.zip . && mv ../A.zip ../A"},
      {"7z", "7z a -bd -psecret ../A.7z . && mv ../A.7z ../A"},
      {"7z", "7z a -bd -psecret -mhe=on ../A.7z . && mv ../A.7z ../A"},  // names too
      {"arj", "arj a -y -gsecret ../A.ARJ '*.*' && mv ../A.ARJ ../A"},
  };
  for (const Packer& packer : encrypted) {
    SCOPED_TRACE(packer.command);
    if (!HaveProgram(packer.program)) continue;
    MakeTree("FILE_ID.DIZ");
    ArchiveDiz result = Read(Pack(packer.command));
    EXPECT_EQ(result.status, ArchiveDizStatus::kUnreadable);
    EXPECT_NE(result.why, "");
    EXPECT_EQ(result.text, "");
  }
}

// A DIZ that claims 4 GB, or is really large, is read to 64 KiB.
TEST_F(ArchiveReaderTest, ADizIsReadToAtMost64KiB) {
  REQUIRE_PROGRAM("zip");
  std::string big;
  while (big.size() < 300000) big += "a line of a very long description file\r\n";
  MakeTree("FILE_ID.DIZ", big);
  std::string zip = ReadHostFile(Pack("zip -q ../A.zip FILE_ID.DIZ && mv ../A.zip ../A"));
  ArchiveDiz real = ReadBytes(zip);
  ASSERT_EQ(real.status, ArchiveDizStatus::kFound) << real.why;
  EXPECT_EQ(real.text, big.substr(0, kMaxDizBytes));

  // The uncompressed size in the local header (offset 22) and the central
  // directory's entry (offset 24).
  PutLe32(&zip, 22, 0xFFFFFFF0);
  PutLe32(&zip, zip.find("PK\1\2") + 24, 0xFFFFFFF0);
  ArchiveDiz claimed = ReadBytes(zip);
  ASSERT_EQ(claimed.status, ArchiveDizStatus::kFound) << claimed.why;
  EXPECT_EQ(claimed.text, big.substr(0, kMaxDizBytes));
}

TEST_F(ArchiveReaderTest, AnArjDizClaimingGigabytesIsReadTo64KiB) {
  REQUIRE_PROGRAM("arj");
  std::string big;
  while (big.size() < 100000) big += "another line of the description\r\n";
  MakeTree("FILE_ID.DIZ", big);
  std::string arj = ReadHostFile(Pack("arj a -y -m1 ../A.ARJ FILE_ID.DIZ && mv ../A.ARJ ../A"));
  // The member's header follows the main header; its original size is at
  // 16 in its basic header, whose CRC follows it.
  size_t main_size = static_cast<uint8_t>(arj[2]) | static_cast<uint8_t>(arj[3]) << 8;
  size_t member = 4 + main_size + 4 + 2;
  size_t size = static_cast<uint8_t>(arj[member + 2]) | static_cast<uint8_t>(arj[member + 3]) << 8;
  PutLe32(&arj, member + 4 + 16, 0xFFFFFFF0);
  PutLe32(&arj, member + 4 + size, Crc32Of(std::string_view(arj.data() + member + 4, size)));
  ArchiveDiz claimed = ReadBytes(arj);
  ASSERT_EQ(claimed.status, ArchiveDizStatus::kFound) << claimed.why;
  EXPECT_EQ(claimed.text, big.substr(0, kMaxDizBytes));
}

TEST_F(ArchiveReaderTest, ADamagedArchiveIsUnreadable) {
  REQUIRE_PROGRAM("zip");
  MakeTree("FILE_ID.DIZ");
  std::string zip = ReadHostFile(Pack("zip -q ../A.zip GAME.EXE FILE_ID.DIZ && mv ../A.zip ../A"));
  std::string bad_directory = zip;
  bad_directory[zip.find("PK\1\2") + 1] = 'X';  // the first central entry's mark
  std::string bad_data = zip;
  bad_data[zip.rfind(kDiz) + 5] ^= 0x55;  // stored: its CRC no longer matches
  for (const std::string& bytes : {bad_directory, bad_data}) {
    ArchiveDiz result = ReadBytes(bytes);
    EXPECT_EQ(result.status, ArchiveDizStatus::kUnreadable);
    EXPECT_NE(result.why, "");
  }
}

// One cut short (its central directory lost) is read from its start.
TEST_F(ArchiveReaderTest, AZipCutShortIsReadFromItsStart) {
  REQUIRE_PROGRAM("zip");
  MakeTree("FILE_ID.DIZ");
  std::string zip = ReadHostFile(Pack("zip -q ../A.zip FILE_ID.DIZ GAME.EXE && mv ../A.zip ../A"));
  ArchiveDiz result = ReadBytes(zip.substr(0, zip.size() - 1000));
  EXPECT_EQ(result.status, ArchiveDizStatus::kFound) << result.why;
  EXPECT_EQ(result.text, kDiz);
}

// Of a large ZIP only the end, the central directory and the one member are
// read, wherever the member is; with an archive comment too. One not read
// by its own directory (ZIP64) is read by libarchive, still not whole.
TEST_F(ArchiveReaderTest, ReadsLittleOfALargeZip) {
  REQUIRE_PROGRAM("zip");
  MakeTree("FILE_ID.DIZ");
  for (int i = 0; i < 8; ++i)
    WriteHostFile(tree() / ("PART" + std::to_string(i)), Noise(512 * 1024));
  struct Case {
    const char* command;
    uint64_t bound;
  } cases[] = {
      {"zip -q ../A.zip FILE_ID.DIZ GAME.EXE PART*", 4 * 1024},
      {"zip -q ../A.zip PART* GAME.EXE FILE_ID.DIZ", 4 * 1024},
      {"echo 'Visit our BBS' | zip -qz ../A.zip PART* FILE_ID.DIZ", 4 * 1024},
      {"zip -q -fz ../A.zip PART* FILE_ID.DIZ", 40 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::path archive = Pack(std::string(c.command) + " && mv ../A.zip ../A");
    ArchiveDiz result = Read(archive);
    ASSERT_EQ(result.status, ArchiveDizStatus::kFound) << result.why;
    EXPECT_EQ(result.text, kDiz);
    EXPECT_LT(result.bytes_read, c.bound) << "of " << fs::file_size(archive);
  }
}

// Counts the reads made at new positions of the file it wraps: each one a
// pread of the host.
class CountedReads : public File {
 public:
  explicit CountedReads(std::unique_ptr<File> file) : file_(std::move(file)) {}
  int16_t Read(char* buffer, size_t size, size_t* count) override {
    if (moved_) ++reads_;
    moved_ = false;
    return file_->Read(buffer, size, count);
  }
  int16_t Write(const char* data, size_t size) override { return file_->Write(data, size); }
  int16_t Seek(uint64_t offset) override {
    moved_ = true;
    return file_->Seek(offset);
  }
  int16_t Size(uint64_t* size) override { return file_->Size(size); }
  int16_t Truncate(uint64_t size) override { return file_->Truncate(size); }
  int reads() const { return reads_; }

 private:
  std::unique_ptr<File> file_;
  bool moved_ = true;
  int reads_ = 0;
};

// A small ZIP is read in two reads: its end (with its central directory)
// and the member's local header with its data, stored or deflated; its
// start is not read on its own.
TEST_F(ArchiveReaderTest, ReadsASmallZipInTwoReads) {
  REQUIRE_PROGRAM("zip");
  std::string diz;
  for (int i = 0; i < 20; ++i) diz += kDiz;
  MakeTree("FILE_ID.DIZ", diz);
  for (const char* command :
       {"zip -q0 ../A.zip FILE_ID.DIZ GAME.EXE", "zip -q0 ../A.zip GAME.EXE FILE_ID.DIZ",
        "zip -q9 ../A.zip GAME.EXE FILE_ID.DIZ"}) {
    SCOPED_TRACE(command);
    fs::path archive = Pack(std::string(command) + " && mv ../A.zip ../A");
    CountedReads file(OpenForReading(archive));
    ArchiveDiz result = reader_.Read(file);
    ASSERT_EQ(result.status, ArchiveDizStatus::kFound) << result.why;
    EXPECT_EQ(result.text, diz);
    EXPECT_EQ(file.reads(), 2);
  }
}

TEST(RootDizNameTest, OnlyTheRootOneInAnyCase) {
  for (const char* name :
       {"FILE_ID.DIZ", "file_id.diz", "./File_Id.Diz", "/FILE_ID.DIZ", "DESC.SDI", "desc.sdi"}) {
    EXPECT_TRUE(IsRootDizName(name)) << name;
  }
  for (const char* name : {"DOCS/FILE_ID.DIZ", "DOCS\\FILE_ID.DIZ", "FILE_ID.DIZ/", "FILE_ID.DI",
                           "XFILE_ID.DIZ", "DOCS/DESC.SDI", ""}) {
    EXPECT_FALSE(IsRootDizName(name)) << name;
  }
}

}  // namespace
}  // namespace vorn
