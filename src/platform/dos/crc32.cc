/*
 * Computes a CRC-32 eight bytes at a time from tables built at compile time and finishes the tail
 * bytewise; the running state carries over between Add calls.
 */
#include "platform/dos/crc32.h"

#include <array>

namespace vorn {
namespace {

// Eight tables, so eight bytes are taken per step: a list's lines are
// checked as they are written.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  // tables[t][i] is the effect of byte i once t zero bytes have followed it, so each table is the
  // one before moved on by one zero byte.
  for (size_t t = 1; t < tables.size(); ++t) {
    for (size_t i = 0; i < 256; ++i) {
      tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

uint32_t Byte(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

}  // namespace

Crc32& Crc32::Add(std::string_view bytes) {
  uint32_t c = state_;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    // The state folds into the first four bytes only. Byte 0 has seven more after it in the step,
    // hence table 7; byte 7 has none, hence table 0.
    const uint32_t low = c ^ (Byte(bytes, at) | Byte(bytes, at + 1) << 8 |
                              Byte(bytes, at + 2) << 16 | Byte(bytes, at + 3) << 24);
    c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
        kTables[4][low >> 24] ^ kTables[3][Byte(bytes, at + 4)] ^ kTables[2][Byte(bytes, at + 5)] ^
        kTables[1][Byte(bytes, at + 6)] ^ kTables[0][Byte(bytes, at + 7)];
  }
  for (; at < bytes.size(); ++at) c = kTables[0][(c ^ Byte(bytes, at)) & 0xFF] ^ (c >> 8);
  state_ = c;
  return *this;
}

}  // namespace vorn
