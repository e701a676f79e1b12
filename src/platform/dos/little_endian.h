#pragma once

// Numbers stored low byte first, read and written byte by byte whatever the
// host's own order: the area records we write and the disc images we read
// (an ISO 9660 field given in both orders is read by its first, little-endian
// half).
//
//   value 0x12345678 as 4 bytes:  78 56 34 12

#include <cstddef>
#include <cstdint>

namespace vorn {

inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LoadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void StoreLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void StoreLe32(uint8_t* p, uint32_t value) {
  for (size_t i = 0; i < sizeof value; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace vorn
