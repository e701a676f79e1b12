/*
 * Checks how stored area records are read back, from single fields up to a whole FILECFG.PRO. The
 * parsing tests serialize a FileAreaRecord, or fill raw bytes, and hand them straight to
 * ParseAreaRecord. The others go through ReadStoredAreas on a file system in memory, which takes
 * in the block loop of ForEachAreaRecord as well. GrownFileSystem and GrownFile stand in where the
 * length told at the open must differ from what the reads deliver.
 */
#include "datafiles/stored_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

std::string RecordBytes(std::string_view area, std::string_view list, std::string_view dir,
                        int16_t level, int16_t group) {
  FileAreaRecord record;
  record.AssignArea(area, list, dir, AccessLevel(level), GroupNumber(group));
  auto bytes = record.Serialize();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(StoredAreasTest, FieldsAsTheRunStoresThem) {
  // The second record keeps the remains of the first behind its NULs.
  FileAreaRecord record;
  record.AssignArea("LONGNAME1", "C:\\CDLIST\\LONGLIST.BBS", "D:\\LONGDIR\\", AccessLevel(-1),
                    GroupNumber(257));
  auto first = record.Serialize();
  record.AssignArea("AB", "C:\\L.BBS", "D:\\A\\", AccessLevel(35), GroupNumber(-1));
  auto second = record.Serialize();

  StoredArea a = ParseAreaRecord(first.data());
  EXPECT_EQ(a.name, "LONGNAME1");
  EXPECT_EQ(a.list_file, "C:\\CDLIST\\LONGLIST.BBS");
  EXPECT_EQ(a.file_dir, "D:\\LONGDIR\\");
  // The level comes back as its 16 bits unsigned, so -1 reads as 65535. The group is one byte: 257
  // (0x101) keeps 1, and -1 below reads as 255.
  EXPECT_EQ(a.level, 65535);
  EXPECT_EQ(a.group, 1);
  StoredArea b = ParseAreaRecord(second.data());
  EXPECT_EQ(b.name, "AB");
  EXPECT_EQ(b.list_file, "C:\\L.BBS");
  EXPECT_EQ(b.file_dir, "D:\\A\\");
  EXPECT_EQ(b.level, 35);
  EXPECT_EQ(b.group, 255);
}

TEST(StoredAreasTest, ATextWithoutItsNulIsTheWholeField) {
  std::array<uint8_t, kFileAreaRecordSize> bytes{};
  // All 80 bytes of the name are filled, so no NUL ends it: the parser must stop at the field's
  // size, and the zero bytes after it make the list file empty.
  std::fill(bytes.begin(), bytes.begin() + 80, 'N');
  EXPECT_EQ(ParseAreaRecord(bytes.data()).name, std::string(80, 'N'));
  EXPECT_EQ(ParseAreaRecord(bytes.data()).list_file, "");
}

TEST(StoredAreasTest, WholeRecordsAcrossBlocksAndTheBytesAfterThem) {
  MemoryFileSystem fs;
  fs.AddDirectory("C:\\BBS\\");
  fs.SetCurrentDirectory("C:\\BBS\\");
  std::string content;
  // A block holds 256 records, so 300 need a second read: 44 records and the 100 bytes of the tail
  // are left for it.
  for (int i = 0; i < 300; ++i) {
    content += RecordBytes("A" + std::to_string(i), "C:\\L\\" + std::to_string(i) + ".BBS",
                           "D:\\" + std::to_string(i) + "\\", 10, 2);
  }
  content += std::string(100, 'x');
  fs.AddFile("C:\\BBS\\FILECFG.PRO", content);

  StoredAreas stored;
  ASSERT_EQ(ReadStoredAreas(fs, &stored), kDosOk);
  ASSERT_EQ(stored.areas.size(), 300u);
  EXPECT_EQ(stored.areas[299].name, "A299");
  EXPECT_EQ(stored.size, content.size());
  EXPECT_EQ(stored.trailing(), 100u);
}

// FILECFG.PRO as the BBS appends to it while it is read: it reads longer
// than it was when it was opened.
class GrownFile : public File {
 public:
  explicit GrownFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int16_t Read(char* buffer, size_t size, size_t* count) override {
    *count = std::min(size, bytes_.size() - at_);
    bytes_.copy(buffer, *count, at_);
    at_ += *count;
    return kDosOk;
  }
  int16_t Write(const char*, size_t) override { return kDosAccessDenied; }
  int16_t Seek(uint64_t offset) override {
    // Held to the length, so that the subtraction in Read cannot wrap below zero.
    at_ = std::min<size_t>(offset, bytes_.size());
    return kDosOk;
  }
  // With a size of 0 the reader takes its smallest block, one record: the three records of the
  // test come in one read each, and a fourth that returns 0 bytes ends the loop.
  int16_t Size(uint64_t* size) override {
    *size = 0;
    return kDosOk;
  }
  int16_t Truncate(uint64_t) override { return kDosAccessDenied; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

class GrownFileSystem : public MemoryFileSystem {
 public:
  explicit GrownFileSystem(std::string bytes) : bytes_(std::move(bytes)) {}
  // Whatever the name or mode, an open gets a file of its own, read from the start.
  int16_t Open(std::string_view, OpenMode, std::unique_ptr<File>* file) override {
    *file = std::make_unique<GrownFile>(bytes_);
    return kDosOk;
  }

 private:
  std::string bytes_;
};

TEST(StoredAreasTest, RecordsAppendedAfterTheOpenAreRead) {
  std::string content;
  for (int i = 0; i < 3; ++i) content += RecordBytes("A" + std::to_string(i), "L", "D:\\", 1, 1);
  GrownFileSystem fs(content);
  StoredAreas stored;
  ASSERT_EQ(ReadStoredAreas(fs, &stored), kDosOk);
  ASSERT_EQ(stored.areas.size(), 3u);
  EXPECT_EQ(stored.areas[2].name, "A2");
  EXPECT_EQ(stored.size, content.size());
}

TEST(StoredAreasTest, AMissingFileIsItsError) {
  MemoryFileSystem fs;
  StoredAreas stored;
  EXPECT_EQ(ReadStoredAreas(fs, &stored), kDosFileNotFound);
}

}  // namespace
}  // namespace vorn
