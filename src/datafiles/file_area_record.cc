#include "datafiles/file_area_record.h"

#include <algorithm>

namespace vorn {
namespace {

// Offsets of the fields in the 266 bytes (see the table in the header).
constexpr size_t kAreaNameAt = 0;
constexpr size_t kListFileAt = 80;
constexpr size_t kFileDirAt = 160;
constexpr size_t kLevelAt = 240;
constexpr size_t kLong242At = 242;
constexpr size_t kByte246At = 246;
constexpr size_t kShort247At = 247;
constexpr size_t kShort249At = 249;
constexpr size_t kByte251At = 251;
constexpr size_t kByte252At = 252;
constexpr size_t kGroupAt = 253;
constexpr size_t kByte254At = 254;
constexpr size_t kByte255At = 255;
constexpr size_t kByte256At = 256;
constexpr size_t kByte257At = 257;
constexpr size_t kByte258At = 258;
constexpr size_t kLong259At = 259;
constexpr size_t kText263At = 263;

using RecordBytes = std::array<uint8_t, kFileAreaRecordSize>;

void Store8(RecordBytes& out, size_t at, uint8_t value) { out[at] = value; }

void Store16(RecordBytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Store32(RecordBytes& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < sizeof value; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The whole field, so the remains behind the NUL go out as they stand.
template <size_t N>
void StoreText(RecordBytes& out, size_t at, const std::array<char, N>& bytes) {
  std::transform(bytes.begin(), bytes.end(), out.begin() + at,
                 [](char c) { return static_cast<uint8_t>(c); });
}

}  // namespace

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
                                std::string_view file_dir, int16_t level, int16_t group) {
  AreaName.Assign(area_name);
  ListFile.Assign(list_file);
  FileDir.Assign(file_dir);
  Level = static_cast<uint16_t>(level);
  Long242 = 0;
  Byte246 = 1;
  Short247 = 0;
  Short249 = 0;
  Byte251 = 0;
  Byte252 = 0;
  Group = static_cast<uint8_t>(group & 0xFF);
  Byte254 = 0;
  Byte255 = 0;
  Byte256 = 0;
  Byte257 = 0;
  Byte258 = 0;
  Long259 = 0;
}

std::array<uint8_t, kFileAreaRecordSize> FileAreaRecord::Serialize() const {
  RecordBytes out{};
  StoreText(out, kAreaNameAt, AreaName.bytes());
  StoreText(out, kListFileAt, ListFile.bytes());
  StoreText(out, kFileDirAt, FileDir.bytes());
  Store16(out, kLevelAt, Level);
  Store32(out, kLong242At, static_cast<uint32_t>(Long242));
  Store8(out, kByte246At, Byte246);
  Store16(out, kShort247At, static_cast<uint16_t>(Short247));
  Store16(out, kShort249At, static_cast<uint16_t>(Short249));
  Store8(out, kByte251At, Byte251);
  Store8(out, kByte252At, Byte252);
  Store8(out, kGroupAt, Group);
  Store8(out, kByte254At, Byte254);
  Store8(out, kByte255At, Byte255);
  Store8(out, kByte256At, Byte256);
  Store8(out, kByte257At, Byte257);
  Store8(out, kByte258At, Byte258);
  Store32(out, kLong259At, static_cast<uint32_t>(Long259));
  for (size_t i = 0; i < Text263.kSize; ++i) {
    out[kText263At + i] = static_cast<uint8_t>(Text263[i]);
  }
  return out;
}

}  // namespace vorn
