/*
 * Checks that a newly built DataFiles starts cleared: text fields hold blanks, binary fields zero
 * bytes, and the error state is empty.
 */
#include "datafiles/data_files.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"

namespace vorn {
namespace {

TEST(DataFilesTest, EveryBufferStartsCleared) {
  MemoryFileSystem fs;
  DataFiles data(fs);
  EXPECT_EQ(data.message_lines.Line1.view(), std::string(45, ' '));
  EXPECT_EQ(data.message_lines.Line2.view(), std::string(45, ' '));
  EXPECT_EQ(data.message_lines.Line3.view(), std::string(45, ' '));
  EXPECT_EQ(data.text_file_name.view(), std::string(65, ' '));
  EXPECT_EQ(data.export_file.FIELD1.view(), std::string(80, ' '));
  EXPECT_EQ(data.import_file.FIL().view(), std::string(480, ' '));

  auto record = data.area_record.Serialize();
  // The 266 bytes are not cleared alike: the first 263 are zero and the last 3 are blanks.
  EXPECT_EQ(std::string(record.begin(), record.begin() + 263), std::string(263, '\0'));
  EXPECT_EQ(std::string(record.begin() + 263, record.end()), "   ");

  // Comparing the whole array also catches bytes left behind a terminator, which a comparison as
  // text would miss.
  EXPECT_EQ(data.tex.DBNAME.bytes(), (std::array<char, 9>{}));
  EXPECT_EQ(data.tex.DBIDX, 0);
  EXPECT_EQ(data.tex.TXTLEN, 0);
  EXPECT_EQ(data.tex.DESC.bytes(), (std::array<char, 49>{}));
  EXPECT_EQ(data.errors.ErrorNumber, 0);
  EXPECT_EQ(data.errors.ErrorFile, "");
}

}  // namespace
}  // namespace vorn
