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

struct FileAreaRecord {
  // A new buffer is zero bytes, then cleared.
  FileAreaRecord() { Clear(); }

  TerminatedText<80> AreaName;
  TerminatedText<80> ListFile;
  TerminatedText<80> FileDir;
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
  FixedText<3> Text263;

  // Field by field: NUL first bytes, zero numbers, three blanks in Text263.
  void Clear();
  // Every field but Text263 as an area gets it: its name, list file and
  // directory, the access level's 16 bits and the group's low 8 bits,
  // Byte246 1 and every other number 0.
  void AssignArea(std::string_view area_name, std::string_view list_file, std::string_view file_dir,
                  int16_t level, int16_t group);
  std::array<uint8_t, kFileAreaRecordSize> Serialize() const;
};

}  // namespace vorn
