#pragma once

// Entry lines of a BBS list as the tests expect them, laid out by
// ListLineColumns: a test names the file, its size and date as the list
// shows them, and the description, and a change of one column's width
// changes them all alike. One test of each kind of list keeps its lines
// byte for byte.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "datafiles/list_line_columns.h"

namespace vorn {

// Where the columns start in an entry's first line, 0-based.
inline constexpr size_t kSizeAt = ListLineColumns::kName + ListLineColumns::kGap;
inline constexpr size_t kDateAt = kSizeAt + ListLineColumns::kSize + ListLineColumns::kGap;
inline constexpr size_t kCounterAt = kDateAt + ListLineColumns::kDate;
inline constexpr size_t kDescriptionAt = kCounterAt + ListLineColumns::kCounter.size();

// An entry's first line up to its description: the name blank-filled, the
// size as the list shows it ("1234", "" for an empty file, "########")
// right-justified, the date ("03/05/94") and the download counter.
inline std::string EntryStart(std::string_view name, std::string_view size, std::string_view date) {
  std::string line(name);
  line.resize(ListLineColumns::kName, ' ');
  line.append(ListLineColumns::kGap, ' ');
  line.append(ListLineColumns::kSize - std::min(size.size(), ListLineColumns::kSize), ' ');
  line.append(size);
  line.append(ListLineColumns::kGap, ' ');
  line.append(date);
  line.append(ListLineColumns::kCounter);
  return line;
}

// The whole first line as it is written: the description after the start,
// and no trailing blanks.
inline std::string EntryLine(std::string_view name, std::string_view size, std::string_view date,
                             std::string_view description) {
  std::string line = EntryStart(name, size, date);
  line.append(description);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace vorn
