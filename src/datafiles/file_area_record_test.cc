/*
 * Checks the byte image of a file area record: three 80-byte texts from offset 0, then 26 bytes of
 * numbers and a three-character text, 266 in all. The tests set fields through AssignArea or
 * directly, call Serialize and compare bytes at fixed offsets, so a moved or resized field fails
 * here. Some reuse one record, because assigning a shorter text leaves bytes of the longer one
 * behind and Serialize passes them on.
 */
#include "datafiles/file_area_record.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using Bytes = std::array<uint8_t, kFileAreaRecordSize>;

// Cuts by offset and size, not at a NUL, so the bytes behind a text's terminator are compared too.
std::string Field(const Bytes& bytes, size_t at, size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + at, size);
}

// What the program assigns for one area.
void AssignArea(FileAreaRecord& record, std::string_view name, int16_t level, int16_t group) {
  record.AssignArea(name, "C:\\BBS\\CDLIST\\DISC0.BBS", "D:\\GAMES\\", AccessLevel(level),
                    GroupNumber(group));
}

// The level and the group cannot change places, nor be passed as bare numbers.
template <typename Level, typename Group>
concept AssignsArea = requires(FileAreaRecord record, Level level, Group group) {
  record.AssignArea("", "", "", level, group);
};
// This positive case gives the refusals below their meaning: if the call could not compile at all,
// they would hold for the wrong reason.
static_assert(AssignsArea<AccessLevel, GroupNumber>);
static_assert(!AssignsArea<GroupNumber, AccessLevel>);
static_assert(!AssignsArea<int16_t, int16_t>);
static_assert(!AssignsArea<AccessLevel, int16_t>);

TEST(FileAreaRecordTest, ANewRecordIsZeroButForThreeBlanksAtTheEnd) {
  FileAreaRecord record;
  Bytes bytes = record.Serialize();
  for (size_t i = 0; i < 263; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(Field(bytes, 263, 3), "   ");
}

TEST(FileAreaRecordTest, SerializesEveryFieldAtItsOffsetLittleEndian) {
  FileAreaRecord record;
  AssignArea(record, "GAMES", 0x1234, 7);
  // Values no area uses, to see each field land in its own bytes.
  record.Long242 = 0x04030201;
  record.Short247 = 0x0605;
  // -2 is 0xFFFE, so the low byte FE comes first.
  record.Short249 = -2;
  record.Byte251 = 0x51;
  record.Byte252 = 0x52;
  record.Byte254 = 0x54;
  record.Byte255 = 0x55;
  record.Byte256 = 0x56;
  record.Byte257 = 0x57;
  record.Byte258 = 0x58;
  // The negative of 0x0708090A is 0xF8F7F6F6, stored as F6 F6 F7 F8.
  record.Long259 = -0x0708090A;
  Bytes bytes = record.Serialize();

  EXPECT_EQ(Field(bytes, 0, 80), "GAMES" + std::string(75, '\0'));
  EXPECT_EQ(Field(bytes, 80, 80), "C:\\BBS\\CDLIST\\DISC0.BBS" + std::string(57, '\0'));
  EXPECT_EQ(Field(bytes, 160, 80), "D:\\GAMES\\" + std::string(71, '\0'));
  // Byte246 is not set above: AssignArea turns its initial 0 into 1.
  const uint8_t tail[] = {
      0x34, 0x12,                    // 240 Level
      0x01, 0x02, 0x03, 0x04,        // 242 Long242
      0x01,                          // 246 Byte246
      0x05, 0x06,                    // 247 Short247
      0xFE, 0xFF,                    // 249 Short249
      0x51, 0x52,                    // 251, 252
      0x07,                          // 253 Group
      0x54, 0x55, 0x56, 0x57, 0x58,  // 254 to 258
      0xF6, 0xF6, 0xF7, 0xF8,        // 259 Long259
      0x20, 0x20, 0x20,              // 263 Text263
  };
  ASSERT_EQ(sizeof(tail), kFileAreaRecordSize - 240);
  for (size_t i = 0; i < sizeof(tail); ++i) EXPECT_EQ(bytes[240 + i], tail[i]) << 240 + i;
}

TEST(FileAreaRecordTest, LevelAndGroupKeepTheirLowBits) {
  struct Case {
    int16_t level;
    int16_t group;
    uint8_t level_low, level_high, group_byte;
  };
  // 257 is 0x0101, so its single group byte is 1; the level has two bytes and keeps its whole
  // value.
  const Case cases[] = {
      {-1, -1, 0xFF, 0xFF, 0xFF},
      {35, 257, 35, 0, 1},
      {32767, 255, 0xFF, 0x7F, 0xFF},
  };
  for (const Case& c : cases) {
    FileAreaRecord record;
    AssignArea(record, "GAMES", c.level, c.group);
    Bytes bytes = record.Serialize();
    EXPECT_EQ(bytes[240], c.level_low) << c.level;
    EXPECT_EQ(bytes[241], c.level_high) << c.level;
    EXPECT_EQ(bytes[253], c.group_byte) << c.group;
  }
}

TEST(FileAreaRecordTest, AShorterNameLeavesTheRemainsOfTheLongerOne) {
  FileAreaRecord record;
  AssignArea(record, "LONGNAME1", 0, 0);
  record.Serialize();
  AssignArea(record, "AB", 0, 0);
  Bytes bytes = record.Serialize();
  // "AB" and its NUL replace "LON" and leave "GNAME1". The length 9 is passed because the literal
  // has a NUL inside.
  EXPECT_EQ(Field(bytes, 0, 80), std::string("AB\0GNAME1", 9) + std::string(71, '\0'));
}

TEST(FileAreaRecordTest, NamesOfEightyOrMoreKeepSeventyNineAndTheNul) {
  // 79 just fits, with its NUL at offset 79; 80 and 120 are cut to the same image.
  for (size_t length : {79, 80, 120}) {
    FileAreaRecord record;
    AssignArea(record, std::string(length, 'N'), 0, 0);
    Bytes bytes = record.Serialize();
    EXPECT_EQ(Field(bytes, 0, 79), std::string(79, 'N')) << length;
    EXPECT_EQ(bytes[79], 0) << length;
    EXPECT_EQ(bytes[80], 'C') << length;  // ListFile starts untouched
  }
}

TEST(FileAreaRecordTest, ClearKeepsTheRemainsAndResetsNumbersAndText263) {
  FileAreaRecord record;
  AssignArea(record, "LONGNAME1", 35, 1);
  record.Text263.Assign("xyz");
  record.Clear();
  Bytes bytes = record.Serialize();
  // Clearing a text only puts a NUL over its first byte, here the L.
  EXPECT_EQ(Field(bytes, 0, 10), std::string("\0ONGNAME1\0", 10));
  for (size_t i = 240; i < 263; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(Field(bytes, 263, 3), "   ");
}

}  // namespace
}  // namespace vorn
