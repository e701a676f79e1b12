/*
 * Checks the directory-to-list map against a FILECFG.PRO built in memory from serialized records,
 * and the error and empty map that a missing file gives.
 */
#include "datafiles/imported_areas.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/file_area_record.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

std::string RecordBytes(std::string_view area, std::string_view list, std::string_view dir) {
  FileAreaRecord record;
  record.AssignArea(area, list, dir, AccessLevel(35), GroupNumber(1));
  auto bytes = record.Serialize();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(ImportedAreasTest, EveryWholeRecordCounts) {
  MemoryFileSystem fs;
  fs.AddDirectory("C:\\BBS\\");
  fs.SetCurrentDirectory("C:\\BBS\\");
  std::string content;
  // Enough records to cross the reader's blocks, and half a record at the end.
  for (int i = 0; i < 600; ++i) {
    content += RecordBytes("A" + std::to_string(i), "C:\\L\\D" + std::to_string(i) + ".BBS",
                           "d:\\dir" + std::to_string(i) + "\\");
  }
  // A record is 266 bytes, so the file is 600 * 266 + 200 = 159800 bytes long, and its last 200
  // must give no area.
  content += RecordBytes("HALF", "C:\\L\\HALF.BBS", "D:\\HALF\\").substr(0, 200);
  fs.AddFile("C:\\BBS\\FILECFG.PRO", content);

  std::map<std::string, std::string> areas;
  ASSERT_EQ(ReadImportedAreas(fs, &areas), kDosOk);
  EXPECT_EQ(areas.size(), 600u);
  // The directories were written in lower case, so this key is found only once upper-cased.
  // operator[] inserts an empty entry on a miss, so the size is checked first.
  EXPECT_EQ(areas["D:\\DIR0\\"], "C:\\L\\D0.BBS");
  EXPECT_EQ(areas["D:\\DIR599\\"], "C:\\L\\D599.BBS");
  EXPECT_EQ(areas.count("D:\\HALF\\"), 0u);
}

TEST(ImportedAreasTest, AMissingFileIsReported) {
  MemoryFileSystem fs;
  std::map<std::string, std::string> areas;
  EXPECT_EQ(ReadImportedAreas(fs, &areas), kDosFileNotFound);
  EXPECT_TRUE(areas.empty());
}

}  // namespace
}  // namespace vorn
