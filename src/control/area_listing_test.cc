/*
 * Checks the table and report lines on areas built in memory, then the whole of ListAreas on
 * FILECFG.PRO files of different shapes. The table tests look at column positions, cutting and
 * glyphs; the report test looks at escaping and at values left whole. ListAreas is driven by a
 * table of cases that states the exit status and how many lines and notes each file gives.
 */
#include "control/area_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// The default level and group serve the tests in which those two columns do not matter.
StoredArea Area(std::string name, std::string dir, std::string list, uint16_t level = 35,
                uint8_t group = 1) {
  StoredArea area;
  area.name = std::move(name);
  area.file_dir = std::move(dir);
  area.list_file = std::move(list);
  area.level = level;
  area.group = group;
  return area;
}

StoredAreas Of(std::vector<StoredArea> areas) {
  StoredAreas stored;
  stored.areas = std::move(areas);
  // An exact multiple of the record size, so trailing() is 0 unless a test changes the size
  // afterwards.
  stored.size = stored.areas.size() * kFileAreaRecordSize;
  return stored;
}

TEST(AreaListingTest, ColumnsAsWideAsTheirValues) {
  const std::vector<std::string> lines = AreaTableLines(
      Of({Area("GAMES", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS", 35, 1),
          Area("UTILS", "D:\\UTILS\\DOS\\", "C:\\BBS\\CDLIST\\DISC2.BBS", 65535, 255)}),
      false);
  // The heading and two areas. The directory column is 14 wide from its heading, one more than its
  // longest value, D:\UTILS\DOS\. The texts want 5 + 14 + 23 = 42 of the 58 columns free, so
  // nothing is cut.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "#  Area   Level  Group  File directory  List file");
  EXPECT_EQ(lines[1], "1  GAMES     35      1  D:\\GAMES\\       C:\\BBS\\CDLIST\\DISC0.BBS");
  EXPECT_EQ(lines[2], "2  UTILS  65535    255  D:\\UTILS\\DOS\\   C:\\BBS\\CDLIST\\DISC2.BBS");
}

TEST(AreaListingTest, LongValuesAreCutToFitTheLine) {
  const std::string name(79, 'N');
  const std::string dir = "D:\\" + std::string(60, 'P') + "\\LAST\\";
  const std::string list = "C:\\" + std::string(60, 'L') + "\\DISC99.BBS";
  // With one more this makes 121 areas, so numbers take three columns and 56 are left for the
  // texts. These want 79, 69 and 74 and get 19 for the name, 18 for the directory and 19 for the
  // list.
  std::vector<StoredArea> areas(120, Area("SHORT", "D:\\S\\", "C:\\S.BBS"));
  areas.push_back(Area(name, dir, list));
  const std::vector<std::string> lines = AreaTableLines(Of(areas), false);
  // In ASCII a byte is a column, so size() is the width on the screen. The long row comes to 23 +
  // 56 = 79, just the limit.
  for (const std::string& line : lines) EXPECT_LE(line.size(), kAreaTableWidth) << line;
  const std::string& last = lines.back();
  EXPECT_EQ(last.substr(0, 5), "121  ") << last;
  // A name keeps its start, a path its drive and its end.
  EXPECT_NE(last.find("NNNNNN~"), std::string::npos) << last;
  // 18 columns: the drive, three dots and the last 12 bytes, with the gaps on either side.
  EXPECT_NE(last.find("  D:\\...PPPPPP\\LAST\\  "), std::string::npos) << last;
  EXPECT_EQ(last.substr(last.size() - 19), "C:\\...LL\\DISC99.BBS") << last;
  // The short lines keep their columns under the heading.
  EXPECT_EQ(lines[1].find("SHORT"), lines[0].find("Area"));
}

TEST(AreaListingTest, NoByteReachesTheTerminalAsAControl) {
  // The name holds an escape sequence, the byte 0x9b and a 0x81; the directory holds a bell. The
  // literal is split after \x9b because the 1 that follows would be read as another hex digit.
  const std::vector<std::string> lines = AreaTableLines(Of({Area("\x1b[2J\x9b"
                                                                 "1m\x81",
                                                                 "D:\\\x07\\", "C:\\L.BBS")}),
                                                        true);
  const std::string& line = lines.at(1);
  for (char c : line) EXPECT_FALSE(c == '\x1b' || c == '\x07' || c == '\r' || c == '\n') << line;
  EXPECT_NE(line.find("\xc3\xbc"), std::string::npos) << line;  // 0x81 as its glyph, u umlaut
  // In ASCII each byte is one column too: the columns stay in place.
  const std::vector<std::string> ascii = AreaTableLines(
      Of({Area("\x1b\x81", "D:\\A\\", "C:\\L.BBS"), Area("AB", "D:\\", "X")}), false);
  // Both names are two bytes long. A byte written as more than one character would push the first
  // directory to the right.
  EXPECT_EQ(ascii[1].find("D:\\A\\"), ascii[2].find("D:\\"));
}

TEST(AreaListingTest, ReportLinesAreWholeAndEscaped) {
  const std::vector<std::string> lines = AreaReportLines(
      Of({Area(std::string(79, 'N'), "D:\\A\tB\\", "", 65535, 0), Area("\x81", "D:\\", "L")}));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "#columns\tnumber\tarea\tlevel\tgroup\tfile directory\tlist file");
  // The 79-byte name is not cut, the tab inside the directory is written as \x09, and the empty
  // list becomes a dash.
  EXPECT_EQ(lines[1], "1\t" + std::string(79, 'N') + "\t65535\t0\tD:\\A\\x09B\\\t-");
  EXPECT_EQ(lines[2], "2\t\\x81\t35\t1\tD:\\\tL");
}

// One FILECFG.PRO and what ListAreas should make of it: the exit status, the number of lines
// written, heading included, and the number of notes.
struct ListCase {
  const char* label;
  std::string content;  // of FILECFG.PRO, when it is present
  bool present;
  bool as_report;
  int status;
  size_t lines;
  size_t notes;
};

TEST(AreaListingTest, StatusLinesAndNotes) {
  FileAreaRecord record;
  // The list comes before the directory here, the other way round from Area().
  record.AssignArea("GAMES", "C:\\L0.BBS", "D:\\GAMES\\", AccessLevel(1), GroupNumber(1));
  auto bytes = record.Serialize();
  const std::string one(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Two whole records give a heading and two rows, with or without the two stray bytes, which add
  // a note and status 1. An empty file gives a note in the table form and just the heading in the
  // report form.
  const ListCase cases[] = {
      {"whole", one + one, true, false, 0, 3, 0},
      {"misaligned", one + one + "xy", true, false, 1, 3, 1},
      {"empty", "", true, false, 0, 0, 1},
      {"empty report", "", true, true, 0, 1, 0},
      {"missing", "", false, false, kDosFileNotFound, 0, 1},
  };
  for (const ListCase& c : cases) {
    // A new file system for each case, so the missing case does not see the file of an earlier
    // one.
    MemoryFileSystem fs;
    fs.AddDirectory("C:\\BBS\\");
    fs.SetCurrentDirectory("C:\\BBS\\");
    if (c.present) fs.AddFile("C:\\BBS\\FILECFG.PRO", c.content);
    std::vector<std::string> written;
    StringNotes notes;
    const int status = ListAreas(
        fs, c.as_report, false,
        [&](std::string_view line) {
          written.emplace_back(line);
          return true;
        },
        notes);
    EXPECT_EQ(status, c.status) << c.label;
    EXPECT_EQ(written.size(), c.lines) << c.label;
    EXPECT_EQ(notes.lines.size(), c.notes) << c.label;
  }
}

TEST(AreaListingTest, TheNoteOfAMisalignedFileSaysWhereItStopped) {
  StoredAreas stored = Of({Area("A", "D:\\", "L")});
  // The size alone grows, to 266 + 10 = 276, as if ten stray bytes followed the one record.
  stored.size += 10;
  EXPECT_EQ(TrailingBytesNote(stored),
            "FILECFG.PRO is 276 bytes, no whole number of 266-byte records: read up to its "
            "last whole record (area 1); the 10 bytes after it are left out, and the BBS may "
            "read the areas askew");
}

}  // namespace
}  // namespace vorn
