#pragma once

// CRC-32 (the polynomial of zip and Ethernet, reflected, 0xEDB88320), fed in
// pieces: Crc32().Add(a).Add(b).value() equals the CRC of a then b.

#include <cstdint>
#include <string_view>

namespace vorn {

class Crc32 {
 public:
  Crc32& Add(std::string_view bytes);
  uint32_t value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

inline uint32_t Crc32Of(std::string_view bytes) { return Crc32().Add(bytes).value(); }

}  // namespace vorn
