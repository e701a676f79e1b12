/*
 * Checks both column formatters against tables of inputs and exact texts, the dates going through
 * DecodeDosDate first.
 */
#include "import/size_date_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

std::string Text(const Column& column) { return std::string(column.begin(), column.end()); }

TEST(SizeColumnTest, Sizes) {
  struct Case {
    uint32_t size;
    std::string column;
  };
  // 99999999 is the last size with 8 digits; 100000000 and the largest uint32_t must give the
  // overflow marks.
  const std::vector<Case> cases = {
      {0, "        "},         {1, "       1"},           {512, "     512"},
      {1234567, " 1234567"},   {99999999, "99999999"},    {100000000, "########"},
      {123456789, "########"}, {4294967295u, "########"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(FormatSizeColumn(c.size)), c.column) << c.size;
}

TEST(DateColumnTest, Dates) {
  struct Case {
    uint16_t word;
    std::string column;
  };
  // Word 0 has month 0, day 0 and the base year 1980. Months 13 and 15 and day 0 must be printed
  // as they stand, and 2107 shows only 07.
  const std::vector<Case> cases = {
      {0, "00/00/80"},
      {DosDate(1980, 1, 1), "01/01/80"},
      {DosDate(1994, 3, 5), "03/05/94"},
      {DosDate(1999, 12, 31), "12/31/99"},
      {DosDate(2000, 1, 1), "01/01/00"},
      {DosDate(2003, 7, 4), "07/04/03"},
      {DosDate(2107, 12, 31), "12/31/07"},
      {DosDate(1990, 13, 0), "13/00/90"},
      {DosDate(1990, 15, 31), "15/31/90"},
  };
  for (const Case& c : cases) {
    DecodedDate date =
        DecodeDosDate(static_cast<uint8_t>(c.word & 0xFF), static_cast<uint8_t>(c.word >> 8));
    EXPECT_EQ(Text(FormatDateColumn(date)), c.column) << c.word;
  }
}

}  // namespace
}  // namespace vorn
