#pragma once

#include <string>

namespace vorn {

// The local date and time now, to the second, with its offset from UTC:
// "2026-12-25 23:40:01 +0100".
std::string LocalTimeNow();

}  // namespace vorn
