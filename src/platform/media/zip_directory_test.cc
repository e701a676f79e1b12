/*
 * Checks the ZIP reader on archives made in memory or by the zip program, whole and with chosen
 * bytes changed. The fixture's Read writes the bytes to a host file, opens it and collects the
 * members; ReadZipMember and ZipDataOffset then work on that same open file, so Read has to come
 * first. Damage to the end record or the directory must show in the status of Read, while damage
 * to a local header or to member data must show later, when the member itself is read.
 */
#include "platform/media/zip_directory.h"

#include <gtest/gtest.h>

#include <functional>

#include "doubles/archive_tools.h"
#include "doubles/host_files.h"
#include "platform/dos/little_endian.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Overwrites bytes in place, low byte first as ZIP stores its numbers. The string does not grow,
// so the field must already lie inside it.
void Put16(std::string* s, size_t at, uint16_t value) {
  StoreLe16(reinterpret_cast<uint8_t*>(s->data() + at), value);
}
void Put32(std::string* s, size_t at, uint32_t value) {
  StoreLe32(reinterpret_cast<uint8_t*>(s->data() + at), value);
}
uint32_t Get32(const std::string& s, size_t at) {
  return LoadLe32(reinterpret_cast<const uint8_t*>(s.data() + at));
}

class ZipDirectoryTest : public ::testing::Test {
 protected:
  // The members of `bytes` as a ZIP, and how it was read.
  ZipStatus Read(const std::string& bytes, std::vector<ZipMember>* members) {
    // A further call replaces the file and reopens it, so file_ matches the bytes given last and
    // members of an earlier call no longer belong to it.
    WriteHostFile(path_, bytes);
    file_ = OpenForReading(path_);
    members->clear();
    bytes_read_ = 0;
    std::string why;
    ZipStatus status = ReadZipDirectory(
        *file_,
        [members](ZipMember&& member) {
          // Returning false would stop the reading early with kOk, and the check that the entries
          // use up the whole directory would be skipped.
          members->push_back(std::move(member));
          return true;
        },
        &bytes_read_, &why);
    EXPECT_EQ(status == ZipStatus::kOdd, !why.empty()) << why;
    return status;
  }

  TempDir dir_;
  // Initialized from dir_, which therefore has to be declared before it.
  fs::path path_ = dir_.path() / "A.ZIP";
  std::unique_ptr<File> file_;
  uint64_t bytes_read_ = 0;
  ArchiveReadBuffer buffer_;
};

const std::string kGame(200000, 'g');
const std::string kDiz = "A fine game\r\n";

TEST_F(ZipDirectoryTest, ReadsTheMembersAndTheirData) {
  const std::string zip = StoredZip({{"GAME.EXE", kGame}, {"FILE_ID.DIZ", kDiz}});
  // With a comment after the end record: short, long, the longest.
  for (size_t comment : {0, 100, 5000, 65535}) {
    SCOPED_TRACE(comment);
    std::string bytes = zip + std::string(comment, 'c');
    // The comment's length is the last field of the end record. It must equal the bytes that
    // follow, or the record is not accepted.
    Put16(&bytes, zip.size() - 2, static_cast<uint16_t>(comment));
    std::vector<ZipMember> members;
    ASSERT_EQ(Read(bytes, &members), ZipStatus::kOk);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].name, "FILE_ID.DIZ");
    EXPECT_EQ(members[1].size, kDiz.size());
    EXPECT_EQ(members[1].dos_date, (15 << 9) | (6 << 5) | 15);
    EXPECT_FALSE(members[1].encrypted());
    // The end and the directory, not the data (looking back in steps for a
    // comment).
    EXPECT_LT(bytes_read_, comment + 22 + 9000);

    std::string data, why;
    uint64_t read = 0;
    ASSERT_TRUE(ReadZipMember(*file_, members[1], 1000, buffer_, &data, &read, &why)) << why;
    EXPECT_EQ(data, kDiz);
    // One read is enough here: 30 bytes of header, 8 of name, 64 of room for an extra field and
    // the 100 wanted, 202 in all.
    ASSERT_TRUE(ReadZipMember(*file_, members[0], 100, buffer_, &data, &read, &why)) << why;
    EXPECT_EQ(data, kGame.substr(0, 100));
    uint64_t offset = 0;
    ASSERT_TRUE(ZipDataOffset(*file_, members[1], &offset, &read, &why)) << why;
    EXPECT_EQ(bytes.substr(offset, kDiz.size()), kDiz);
  }
}

TEST_F(ZipDirectoryTest, WhatItDoesNotTakeIsOddOrNoZip) {
  const std::string zip = StoredZip({{"GAME.EXE", kGame}, {"FILE_ID.DIZ", kDiz}});
  const size_t end = zip.size() - 22;
  const uint32_t directory = Get32(zip, end + 16);
  const size_t second = directory + 46 + 8;  // the second entry
  // The kNotZip cases fail on size or on the first four bytes. The others keep the "PK\3\4" at the
  // start, so they get as far as the end record or the directory and come out as kOdd.
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
    ZipStatus status;
  } cases[] = {
      {"empty", [](std::string* s) { s->clear(); }, ZipStatus::kNotZip},
      {"text", [](std::string* s) { *s = "FILE_ID.DIZ  a description\r\n"; }, ZipStatus::kNotZip},
      {"a 7z", [](std::string* s) { s->replace(0, 6, "7z\xBC\xAF\x27\x1C"); }, ZipStatus::kNotZip},
      {"cut short", [](std::string* s) { s->resize(s->size() - 10); }, ZipStatus::kOdd},
      {"no end record", [&](std::string* s) { (*s)[end + 2] = 'x'; }, ZipStatus::kOdd},
      {"a comment longer than the file holds", [&](std::string* s) { Put16(s, end + 20, 9); },
       ZipStatus::kOdd},
      {"a second disk", [&](std::string* s) { Put16(s, end + 4, 1); }, ZipStatus::kOdd},
      {"ZIP64 counts", [&](std::string* s) { Put16(s, end + 10, 0xFFFF); }, ZipStatus::kOdd},
      {"more entries than there are",
       [&](std::string* s) {
         // Both counts change together, since unequal ones would be taken for an archive of
         // several disks. The third entry then finds no bytes left in the directory.
         Put16(s, end + 8, 3);
         Put16(s, end + 10, 3);
       },
       ZipStatus::kOdd},
      {"fewer entries",
       [&](std::string* s) {
         // One entry is taken and the second is left over, so the directory is not used up at the
         // end.
         Put16(s, end + 8, 1);
         Put16(s, end + 10, 1);
       },
       ZipStatus::kOdd},
      {"the directory's offset off by one",
       [&](std::string* s) { Put32(s, end + 16, directory + 1); }, ZipStatus::kOdd},
      {"the directory past the end", [&](std::string* s) { Put32(s, end + 16, 0x7FFFFFFF); },
       ZipStatus::kOdd},
      {"a huge directory", [&](std::string* s) { Put32(s, end + 12, 0xFFFFFF00); },
       ZipStatus::kOdd},
      {"an entry's mark", [&](std::string* s) { (*s)[second + 1] = 'X'; }, ZipStatus::kOdd},
      {"a name past the directory", [&](std::string* s) { Put16(s, second + 28, 0xFFFF); },
       ZipStatus::kOdd},
      {"a ZIP64 size", [&](std::string* s) { Put32(s, second + 24, 0xFFFFFFFF); }, ZipStatus::kOdd},
      {"data past the directory", [&](std::string* s) { Put32(s, second + 20, 0x7FFFFFFF); },
       ZipStatus::kOdd},
      {"a local header past the directory",
       [&](std::string* s) { Put32(s, second + 42, directory); }, ZipStatus::kOdd},
  };
  for (const Case& c : cases) {
    std::string bytes = zip;
    c.damage(&bytes);
    std::vector<ZipMember> members;
    EXPECT_EQ(Read(bytes, &members), c.status) << c.what;
  }
}

// A stored member read whole must match its CRC; one cut short is not
// checked.
TEST_F(ZipDirectoryTest, AStoredMemberIsCheckedByItsCrc) {
  std::string bytes = StoredZip({{"GAME.EXE", kGame}, {"FILE_ID.DIZ", kDiz}});
  // Turns the "i" of "fine" into "I". The directory still reads well, because listing members does
  // not look at their data.
  bytes[bytes.find(kDiz) + 3] ^= 0x20;
  std::vector<ZipMember> members;
  ASSERT_EQ(Read(bytes, &members), ZipStatus::kOk);
  std::string data, why;
  uint64_t read = 0;
  EXPECT_FALSE(ReadZipMember(*file_, members[1], 1000, buffer_, &data, &read, &why));
  EXPECT_NE(why, "");
  EXPECT_EQ(data, "");
  // Five of 13 bytes are wanted, so there is no CRC to compare and the changed letter comes
  // through.
  ASSERT_TRUE(ReadZipMember(*file_, members[1], 5, buffer_, &data, &read, &why)) << why;
  EXPECT_EQ(data, "A fIn");
}

// A local header that does not agree with the directory gives no data.
TEST_F(ZipDirectoryTest, ALocalHeaderMustAgree) {
  const std::string zip = StoredZip({{"GAME.EXE", kGame}, {"FILE_ID.DIZ", kDiz}});
  // Searching from 1 passes over the first member's header at offset 0.
  const size_t local = zip.find("PK\3\4", 1);  // the second member's
  struct Case {
    const char* what;
    std::function<void(std::string*)> damage;
  } cases[] = {
      {"its mark", [&](std::string* s) { (*s)[local + 3] = 'x'; }},
      {"its name", [&](std::string* s) { (*s)[local + 30] = 'X'; }},
      {"its method", [&](std::string* s) { Put16(s, local + 8, 8); }},
      {"a name running past the data", [&](std::string* s) { Put16(s, local + 26, 0xFFFF); }},
      {"an extra field running past the data",
       [&](std::string* s) { Put16(s, local + 28, 0xFFFF); }},
  };
  for (const Case& c : cases) {
    std::string bytes = zip;
    c.damage(&bytes);
    std::vector<ZipMember> members;
    // Listing does not read the second member's local header, so the damage shows only in the two
    // calls below, which both go through ReadLocalHeader.
    ASSERT_EQ(Read(bytes, &members), ZipStatus::kOk) << c.what;
    std::string data, why;
    uint64_t read = 0, offset = 0;
    EXPECT_FALSE(ReadZipMember(*file_, members[1], 1000, buffer_, &data, &read, &why)) << c.what;
    EXPECT_FALSE(ZipDataOffset(*file_, members[1], &offset, &read, &why)) << c.what;
    EXPECT_NE(why, "") << c.what;
    EXPECT_EQ(data, "") << c.what;
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A deflated member is unpacked from its own bytes, checked by the CRC of
// the central directory when read whole; one whose data is damaged, or
// whose CRC does not match, gives no data.
TEST_F(ZipDirectoryTest, ADeflatedMemberIsUnpackedAndChecked) {
  REQUIRE_PROGRAM("zip");
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + " of a long description\r\n";
  WriteHostFile(dir_.path() / "FILE_ID.DIZ", text);
  ASSERT_TRUE(RunIn(dir_.path(), "zip -q -9 packed.zip FILE_ID.DIZ"));
  const std::string zip = ReadHostFile(dir_.path() / "packed.zip");
  // Fixed header, the 11 letters of FILE_ID.DIZ, and the extra field, whose length is read from
  // the header because zip may add one.
  const size_t data_at = 30 + 11 + LoadLe16(reinterpret_cast<const uint8_t*>(zip.data() + 28));
  const size_t central = zip.find("PK\1\2");
  struct Case {
    const char* what;
    size_t flip;  // a byte whose bits are flipped, none when past the end
    size_t limit;
    bool read;
  } cases[] = {
      {"whole", SIZE_MAX, 64 * 1024, true},
      {"cut at the limit", SIZE_MAX, 100, true},
      {"damaged data", data_at + 40, 64 * 1024, false},
      {"a CRC that does not match", central + 16, 64 * 1024, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = zip;
    // SIZE_MAX is past the end of any string, so those cases keep the archive as it was made.
    if (c.flip < bytes.size()) bytes[c.flip] = static_cast<char>(bytes[c.flip] ^ 0x55);
    std::vector<ZipMember> members;
    ASSERT_EQ(Read(bytes, &members), ZipStatus::kOk);
    ASSERT_EQ(members.size(), 1u);
    // Makes sure that zip did deflate the text; a stored member would take the other path through
    // ReadZipMember.
    ASSERT_EQ(members[0].method, 8);
    std::string data, why;
    uint64_t read = 0;
    ASSERT_EQ(ReadZipMember(*file_, members[0], c.limit, buffer_, &data, &read, &why), c.read)
        << why;
    if (c.read) {
      EXPECT_EQ(data, text.substr(0, c.limit));
      // The header and the whole of its small data in one read.
      EXPECT_LE(read, zip.size());
    } else {
      EXPECT_NE(why, "");
    }
  }
}

}  // namespace
}  // namespace vorn
