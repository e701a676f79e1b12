#pragma once

// The size and date columns of a list entry, 8 characters each.
//
// DOS date word, first byte low:
//   bits 0-4 day (0-31), bits 5-8 month (0-15), bits 9-15 year - 1980

#include <array>
#include <cstdint>

namespace vorn {

struct DecodedDate {
  int Year2 = 0;  // year - 1900: 80 to 207
  int Month = 0;  // 0 to 15, not checked
  int Day = 0;    // 0 to 31, not checked
};

using Column = std::array<char, 8>;

DecodedDate DecodeDosDate(uint8_t low, uint8_t high);
// 8 blanks for 0; the digits right-justified up to 99999999; "########" above.
Column FormatSizeColumn(uint32_t size);
// MM/DD/YY with leading zeros; YY is Year2 modulo 100.
Column FormatDateColumn(const DecodedDate& date);

}  // namespace vorn
