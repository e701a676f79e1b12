#pragma once

// One file area of FILECFG.PRO: 266 bytes, integers little-endian.
//
//   offset size  type         field
//        0   80  CSTRING(80)  AreaName   directory name
//       80   80  CSTRING(80)  ListFile   path of the area's list file (.BBS)
//      160   80  CSTRING(80)  FileDir    directory path, ending in "\"
//      240    2  USHORT       Level      access level, its 16 bits
//      242    4  LONG         Long242    0
//      246    1  BYTE         Byte246    1
//      247    2  SHORT        Short247   0
//      249    2  SHORT        Short249   0
//      251    1  BYTE         Byte251    0
//      252    1  BYTE         Byte252    0
//      253    1  BYTE         Group      group number, its low 8 bits
//      254    1  BYTE         Byte254    0   (254 to 258 alike)
//      259    4  LONG         Long259    0
//      263    3  STRING(3)    Text263    never assigned: three blanks
//
// The CSTRING fields keep the bytes behind their NUL from earlier, longer
// values of the same run.

#include <array>
#include <cstdint>
#include <string_view>

#include "datafiles/fields.h"

namespace vorn {

constexpr size_t kFileAreaRecordSize = 266;

// A field's place in the record's bytes.
struct RecordField {
  size_t at;
  size_t size;
  constexpr size_t end() const { return at + size; }
};

// The offsets of the table above: the one list of them, for the record's
// writer and for the reader of FILECFG.PRO.
struct FileAreaRecordLayout {
  static constexpr RecordField kAreaName{0, 80};
  static constexpr RecordField kListFile{80, 80};
  static constexpr RecordField kFileDir{160, 80};
  static constexpr RecordField kLevel{240, 2};
  static constexpr RecordField kLong242{242, 4};
  static constexpr RecordField kByte246{246, 1};
  static constexpr RecordField kShort247{247, 2};
  static constexpr RecordField kShort249{249, 2};
  static constexpr RecordField kByte251{251, 1};
  static constexpr RecordField kByte252{252, 1};
  static constexpr RecordField kGroup{253, 1};
  static constexpr RecordField kByte254{254, 1};
  static constexpr RecordField kByte255{255, 1};
  static constexpr RecordField kByte256{256, 1};
  static constexpr RecordField kByte257{257, 1};
  static constexpr RecordField kByte258{258, 1};
  static constexpr RecordField kLong259{259, 4};
  static constexpr RecordField kText263{263, 3};
};

// The fields lie back to back and fill the record.
static_assert([] {
  using L = FileAreaRecordLayout;
  constexpr RecordField kInOrder[] = {
      L::kAreaName, L::kListFile, L::kFileDir, L::kLevel,   L::kLong242, L::kByte246,
      L::kShort247, L::kShort249, L::kByte251, L::kByte252, L::kGroup,   L::kByte254,
      L::kByte255,  L::kByte256,  L::kByte257, L::kByte258, L::kLong259, L::kText263,
  };
  size_t next = 0;
  for (const RecordField& field : kInOrder) {
    if (field.at != next) return false;
    next = field.end();
  }
  return next == kFileAreaRecordSize;
}());

// The access level (/A) and the group number (/G) of an area: two types, so
// that the two cannot change places in a call.
class AccessLevel {
 public:
  constexpr explicit AccessLevel(int16_t value) : value_(value) {}
  constexpr int16_t value() const { return value_; }

 private:
  int16_t value_;
};

class GroupNumber {
 public:
  constexpr explicit GroupNumber(int16_t value) : value_(value) {}
  constexpr int16_t value() const { return value_; }

 private:
  int16_t value_;
};

struct FileAreaRecord {
  // A new buffer is zero bytes, then cleared.
  FileAreaRecord() { Clear(); }

  TerminatedText<FileAreaRecordLayout::kAreaName.size> AreaName;
  TerminatedText<FileAreaRecordLayout::kListFile.size> ListFile;
  TerminatedText<FileAreaRecordLayout::kFileDir.size> FileDir;
  uint16_t Level = 0;
  int32_t Long242 = 0;
  uint8_t Byte246 = 0;
  int16_t Short247 = 0;
  int16_t Short249 = 0;
  uint8_t Byte251 = 0;
  uint8_t Byte252 = 0;
  uint8_t Group = 0;
  uint8_t Byte254 = 0;
  uint8_t Byte255 = 0;
  uint8_t Byte256 = 0;
  uint8_t Byte257 = 0;
  uint8_t Byte258 = 0;
  int32_t Long259 = 0;
  FixedText<FileAreaRecordLayout::kText263.size> Text263;

  // Field by field: NUL first bytes, zero numbers, three blanks in Text263.
  void Clear();
  // Every field but Text263 as an area gets it: its name, list file and
  // directory, the access level's 16 bits and the group's low 8 bits,
  // Byte246 1 and every other number 0.
  void AssignArea(std::string_view area_name, std::string_view list_file, std::string_view file_dir,
                  AccessLevel level, GroupNumber group);
  std::array<uint8_t, kFileAreaRecordSize> Serialize() const;
};

}  // namespace vorn
