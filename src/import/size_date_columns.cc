/*
 * Formats a file size and a decoded date into 8-character arrays that carry no terminating NUL.
 */
#include "import/size_date_columns.h"

#include <cstddef>

namespace vorn {
namespace {

void PutTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Column FormatSizeColumn(uint32_t size) {
  Column column;
  column.fill(' ');
  if (size > 99999999) {
    column.fill('#');
    return column;
  }
  // Digits go in from the right: 512 puts 2, 1 and 5 at indexes 7, 6 and 5. The check above keeps
  // i from passing below 0.
  for (std::size_t i = column.size(); size > 0; size /= 10) {
    column[--i] = static_cast<char>('0' + size % 10);
  }
  return column;
}

Column FormatDateColumn(const DecodedDate& date) {
  Column column;
  PutTwoDigits(&column[0], date.Month);
  column[2] = '/';
  PutTwoDigits(&column[3], date.Day);
  column[5] = '/';
  PutTwoDigits(&column[6], date.Year2 % 100);
  return column;
}

}  // namespace vorn
