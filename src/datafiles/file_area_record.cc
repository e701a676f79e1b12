/*
 * Turns one file area into the 266 bytes stored for it. AssignArea or Clear sets the members, and
 * Serialize then copies each one to the offset given by FileAreaRecordLayout, so the struct's own
 * padding never reaches the output. The texts go out with whatever an earlier value left behind
 * their NUL, so a reused record and a new one can give different bytes for the same area.
 */
#include "datafiles/file_area_record.h"

#include <algorithm>

#include "platform/dos/little_endian.h"

namespace vorn {
namespace {

using L = FileAreaRecordLayout;
using RecordBytes = std::array<uint8_t, kFileAreaRecordSize>;

// Each number is as wide as its place in the record.
static_assert(sizeof(FileAreaRecord::Level) == L::kLevel.size);
// A member made wider than its place would be narrowed silently by the cast or the Store call in
// Serialize; these checks stop the build instead.
static_assert(sizeof(FileAreaRecord::Long242) == L::kLong242.size);
static_assert(sizeof(FileAreaRecord::Short247) == L::kShort247.size);
static_assert(sizeof(FileAreaRecord::Short249) == L::kShort249.size);
static_assert(sizeof(FileAreaRecord::Long259) == L::kLong259.size);

void Store8(RecordBytes& out, RecordField field, uint8_t value) { out[field.at] = value; }

void Store16(RecordBytes& out, RecordField field, uint16_t value) {
  StoreLe16(out.data() + field.at, value);
}

void Store32(RecordBytes& out, RecordField field, uint32_t value) {
  StoreLe32(out.data() + field.at, value);
}

// The whole field, so the remains behind the NUL go out as they stand.
template <size_t N>
void StoreText(RecordBytes& out, RecordField field, const std::array<char, N>& bytes) {
  std::transform(bytes.begin(), bytes.end(), out.begin() + field.at,
                 [](char c) { return static_cast<uint8_t>(c); });
}

}  // namespace

// Byte246 becomes 0 here but 1 in AssignArea, so a cleared record differs from an area with empty
// names.
void FileAreaRecord::Clear() {
  AreaName.Clear();
  ListFile.Clear();
  FileDir.Clear();
  Level = 0;
  Long242 = 0;
  Byte246 = 0;
  Short247 = 0;
  Short249 = 0;
  Byte251 = 0;
  Byte252 = 0;
  Group = 0;
  Byte254 = 0;
  Byte255 = 0;
  Byte256 = 0;
  Byte257 = 0;
  Byte258 = 0;
  Long259 = 0;
  Text263.Clear();
}

void FileAreaRecord::AssignArea(std::string_view area_name, std::string_view list_file,
                                std::string_view file_dir, AccessLevel level, GroupNumber group) {
  AreaName.Assign(area_name);
  ListFile.Assign(list_file);
  FileDir.Assign(file_dir);
  // The conversion keeps the bit pattern: a level of -1 becomes 65535 and is stored as FF FF.
  Level = static_cast<uint16_t>(level.value());
  Long242 = 0;
  Byte246 = 1;
  Short247 = 0;
  Short249 = 0;
  Byte251 = 0;
  Byte252 = 0;
  // Groups 256 apart become the same byte: 300 is stored as 44, and so is 44 itself.
  Group = static_cast<uint8_t>(group.value() & 0xFF);
  Byte254 = 0;
  Byte255 = 0;
  Byte256 = 0;
  Byte257 = 0;
  Byte258 = 0;
  Long259 = 0;
}

std::array<uint8_t, kFileAreaRecordSize> FileAreaRecord::Serialize() const {
  RecordBytes out{};
  StoreText(out, L::kAreaName, AreaName.bytes());
  StoreText(out, L::kListFile, ListFile.bytes());
  StoreText(out, L::kFileDir, FileDir.bytes());
  Store16(out, L::kLevel, Level);
  Store32(out, L::kLong242, static_cast<uint32_t>(Long242));
  Store8(out, L::kByte246, Byte246);
  Store16(out, L::kShort247, static_cast<uint16_t>(Short247));
  Store16(out, L::kShort249, static_cast<uint16_t>(Short249));
  Store8(out, L::kByte251, Byte251);
  Store8(out, L::kByte252, Byte252);
  Store8(out, L::kGroup, Group);
  Store8(out, L::kByte254, Byte254);
  Store8(out, L::kByte255, Byte255);
  Store8(out, L::kByte256, Byte256);
  Store8(out, L::kByte257, Byte257);
  Store8(out, L::kByte258, Byte258);
  Store32(out, L::kLong259, static_cast<uint32_t>(Long259));
  // FixedText has no bytes() to hand to StoreText, so its characters are copied one at a time.
  for (size_t i = 0; i < Text263.kSize; ++i) {
    out[L::kText263.at + i] = static_cast<uint8_t>(Text263[i]);
  }
  return out;
}

}  // namespace vorn
