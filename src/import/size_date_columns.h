#pragma once

// The size and date columns of a list entry, 8 characters each.

#include <array>
#include <cstdint>

#include "datafiles/list_line_columns.h"
#include "platform/dos/dos_name.h"

namespace vorn {

static_assert(ListLineColumns::kSize == ListLineColumns::kDate);
using Column = std::array<char, ListLineColumns::kSize>;

// 8 blanks for 0; the digits right-justified up to 99999999; "########" above.
Column FormatSizeColumn(uint32_t size);
// MM/DD/YY with leading zeros; YY is Year2 modulo 100.
Column FormatDateColumn(const DecodedDate& date);

}  // namespace vorn
