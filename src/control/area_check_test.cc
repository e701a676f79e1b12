/*
 * Runs the area check against an in-memory file system and compares the note lines word for word.
 * Most tests hand areas straight to CheckStoredAreas through the fixture's Check; the last one
 * stores serialized records as FILECFG.PRO and goes through CheckAreas, so that reading, exit
 * status and the quiet rule are covered too. The fixture's drives are set up anew for each test,
 * so a forced open error or an added file does not carry over.
 */
#include "control/area_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// The order is name, directory, list. FileAreaRecord::AssignArea takes the list before the
// directory, so the two calls are easy to mix up.
StoredArea Area(std::string name, std::string dir, std::string list) {
  StoredArea area;
  area.name = std::move(name);
  area.file_dir = std::move(dir);
  area.list_file = std::move(list);
  return area;
}

class AreaCheckTest : public ::testing::Test {
 protected:
  AreaCheckTest() {
    fs_.AddDirectory("C:\\BBS\\CDLIST\\");
    fs_.SetCurrentDirectory("C:\\BBS\\");
    fs_.AddDirectory("D:\\GAMES\\");
    fs_.AddFile("D:\\README.TXT", "not a directory");
    // The one list here with a real line; areas meant to have a good list point at it.
    fs_.AddFile("C:\\BBS\\CDLIST\\DISC0.BBS", "A.ZIP  12,345  01-01-95  [00] a game\r\n");
    fs_.AddFile("C:\\BBS\\CDLIST\\EMPTY.BBS", "");
    // Blanks and line ends, then a ^Z, then text that would count as a line if the scan went past
    // the ^Z. The literal is split because a hex escape takes as many hex digits as follow, and
    // the A of A.ZIP is one.
    fs_.AddFile("C:\\BBS\\CDLIST\\BLANK.BBS",
                "\r\n  \r\n\x1a"
                "A.ZIP after the end\r\n");
  }

  // The line for each area that fails, by its number.
  std::vector<std::string> Check(std::vector<StoredArea> areas) {
    StoredAreas stored;
    stored.areas = std::move(areas);
    // A whole number of records, as in a file with no bytes left over.
    stored.size = stored.areas.size() * kFileAreaRecordSize;
    AreaCheckResult result = CheckStoredAreas(fs_, stored);
    // An area counts once however many faults it has, since its faults share one line.
    EXPECT_EQ(result.failing, result.lines.size());
    return result.lines;
  }

  MemoryFileSystem fs_;
};

TEST_F(AreaCheckTest, AnAreaWhoseDirectoryAndListStandHolds) {
  EXPECT_TRUE(Check({Area("GAMES", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS")}).empty());
  // In any case, relative to the current directory.
  EXPECT_TRUE(Check({Area("GAMES", "d:\\games", "cdlist\\disc0.bbs")}).empty());
}

TEST_F(AreaCheckTest, EachFaultOfAnAreaIsNamed) {
  struct Case {
    StoredArea area;
    std::string line;
  };
  // Each case is checked alone, so its area is number 1 and no earlier area can share its list.
  // README.TXT is a file, which as a directory counts as not there. Two faults of one area are
  // joined by "; ", the directory first.
  const Case cases[] = {
      {Area("GONE", "D:\\GONE\\", "C:\\BBS\\CDLIST\\DISC0.BBS"),
       "area 1 \"GONE\": its file directory D:\\GONE\\ is not there"},
      {Area("FILE", "D:\\README.TXT\\", "C:\\BBS\\CDLIST\\DISC0.BBS"),
       "area 1 \"FILE\": its file directory D:\\README.TXT\\ is not there"},
      {Area("NOLIST", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC9.BBS"),
       "area 1 \"NOLIST\": its list file C:\\BBS\\CDLIST\\DISC9.BBS is not there"},
      {Area("EMPTY", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\EMPTY.BBS"),
       "area 1 \"EMPTY\": its list file C:\\BBS\\CDLIST\\EMPTY.BBS holds no lines"},
      // Blank lines, and whatever follows a ^Z, are no lines.
      {Area("BLANK", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\BLANK.BBS"),
       "area 1 \"BLANK\": its list file C:\\BBS\\CDLIST\\BLANK.BBS holds no lines"},
      {Area("", "", ""), "area 1 \"\": it names no file directory; it names no list file"},
      {Area("BOTH", "E:\\X\\", "E:\\X.BBS"),
       "area 1 \"BOTH\": its file directory E:\\X\\ is not there; its list file E:\\X.BBS is not "
       "there"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check({c.area}), std::vector<std::string>{c.line}) << c.line;
  }
}

TEST_F(AreaCheckTest, ATroubledReadIsNamed) {
  // Access denied is neither of the two not-found errors, so the line gives the DOS reason instead
  // of "is not there".
  fs_.FailOpen("C:\\BBS\\CDLIST\\DISC0.BBS", kDosAccessDenied);
  EXPECT_EQ(Check({Area("GAMES", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS")}),
            std::vector<std::string>{"area 1 \"GAMES\": its list file C:\\BBS\\CDLIST\\DISC0.BBS "
                                     "cannot be read (5 - Access Denied)"});
}

TEST_F(AreaCheckTest, AListSharedUnderAnySpellingIsNamedAtTheLaterArea) {
  const std::vector<std::string> lines =
      Check({Area("ONE", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS"),
             Area("TWO", "D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS"),
             Area("THREE", "D:\\GAMES\\", "c:\\bbs\\cdlist\\..\\CDLIST\\.\\disc0.bbs")});
  // Area ONE holds, as the first with the list. TWO and THREE both name area 1, because a failed
  // emplace leaves the first entry in the map. The comparison uses the normalized path, while the
  // line shows the spelling the record has.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "area 2 \"TWO\": its list file C:\\BBS\\CDLIST\\DISC0.BBS is the list of "
                       "area 1 \"ONE\" too",
                       "area 3 \"THREE\": its list file c:\\bbs\\cdlist\\..\\CDLIST\\.\\disc0.bbs "
                       "is the list of area 1 \"ONE\" too"}));
}

TEST_F(AreaCheckTest, ThePathsNeverLeaveTheirDrive) {
  // ".." stops at the drive's root, as DOS has it.
  EXPECT_TRUE(
      Check({Area("UP", "D:\\..\\..\\GAMES\\", "C:\\..\\..\\BBS\\CDLIST\\DISC0.BBS")}).empty());
}

TEST_F(AreaCheckTest, TheCommandTellsEachAndEndsWithTheCount) {
  FileAreaRecord record;
  std::string content;
  for (const auto& [dir, list] : {std::pair{"D:\\GAMES\\", "C:\\BBS\\CDLIST\\DISC0.BBS"},
                                  std::pair{"D:\\GONE\\", "C:\\BBS\\CDLIST\\DISC0.BBS"}}) {
    // Both records name the same list, so the second area has two faults: a missing directory and
    // a shared list.
    record.AssignArea("A", list, dir, AccessLevel(1), GroupNumber(1));
    auto bytes = record.Serialize();
    content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // The first record alone, 266 bytes, makes a file whose one area holds.
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", content.substr(0, kFileAreaRecordSize));
  StringNotes notes;
  EXPECT_EQ(CheckAreas(fs_, false, notes), 0);
  EXPECT_EQ(notes.lines,
            std::vector<std::string>{"1 area checked: every directory and list is there"});
  StringNotes quiet;
  EXPECT_EQ(CheckAreas(fs_, true, quiet), 0);
  EXPECT_TRUE(quiet.lines.empty());

  // Two records and three more bytes: 2 * 266 + 3 = 535.
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", content + "xyz");
  StringNotes failing;
  EXPECT_EQ(CheckAreas(fs_, true, failing), 1);
  // One line for the failing area, one for the trailing bytes and the closing count, which is told
  // despite quiet because something was wrong.
  ASSERT_EQ(failing.lines.size(), 3u);
  EXPECT_EQ(failing.lines[0].substr(0, 9), "area 2 \"A");
  EXPECT_EQ(failing.lines[1].substr(0, 29), "FILECFG.PRO is 535 bytes, no ");
  EXPECT_EQ(failing.lines[2], "2 areas checked: 1 of them do not hold");

  MemoryFileSystem none;
  StringNotes missing;
  // With no FILECFG.PRO the DOS error itself is the exit status, not 1.
  EXPECT_EQ(CheckAreas(none, false, missing), kDosFileNotFound);
}

}  // namespace
}  // namespace vorn
