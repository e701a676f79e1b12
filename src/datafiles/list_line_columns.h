#pragma once

// The columns of a BBS list line, 80 characters (columns 1-based):
//
//   1-12   the file's name as the directory search found it, blank-filled
//   13     blank
//   14-21  size: digits right-justified, 8 blanks for 0, "########" past 99999999
//   22     blank
//   23-30  date MM/DD/YY
//   31-36  " [00] ", the download counter
//   37-80  the description's first line, at most 44 characters
//
// The entry's further lines are " +" and the next line of the description.

#include <cstddef>
#include <string_view>

#include "platform/dos/dos_name.h"

namespace vorn {

struct ListLineColumns {
  static constexpr size_t kWidth = 80;

  static constexpr size_t kName = kMaxShortName;
  static constexpr size_t kGap = 1;
  static constexpr size_t kSize = 8;
  static constexpr size_t kDate = 8;
  static constexpr std::string_view kCounter = " [00] ";
  static constexpr size_t kDescription = 44;
};

static_assert(ListLineColumns::kName + ListLineColumns::kGap + ListLineColumns::kSize +
                      ListLineColumns::kGap + ListLineColumns::kDate +
                      ListLineColumns::kCounter.size() + ListLineColumns::kDescription ==
                  ListLineColumns::kWidth,
              "an entry's first line fills the list line exactly");

}  // namespace vorn
