#include "import/process_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/file_area_record.h"
#include "doubles/list_entries.h"
#include "doubles/memory_file_system.h"
#include "doubles/string_console.h"
#include "doubles/string_notes.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

// Screen for runs that must open no window: either window call fails the test through ADD_FAILURE,
// which does not stop it, so HaltWindow still has to return a choice.
class NoWindows : public Screen {
 public:
  void Prepare() override {}
  void SetCursor(int, int) override {}
  void MessageWindow(const MessageLines&) override { ADD_FAILURE() << "message window"; }
  HaltChoice HaltWindow(std::string_view) override {
    ADD_FAILURE() << "halt window";
    return HaltChoice::kHalt;
  }
};

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The members are built in the order they are declared: fs_ comes before data_ and search_, which
// are built on it, and state_ before area_, which keeps a reference to it.
class ProcessDirectoryTest : public ::testing::Test {
 protected:
  ProcessDirectoryTest()
      : data_(fs_),
        search_(fs_, fs_.creations()),
        import_(data_, search_, console_, screen_, notes_) {
    fs_.SetCurrentDirectory("C:\\BBS\\");
    fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
    fs_.AddDirectory("C:\\BBS\\LISTS\\");
    state_.StartColumn = 14;
    state_.CdListName.Assign("FILES.BBS");
    state_.AccessLevel = 10;
    state_.GroupNumber = 2;
  }

  // The directory's values blank-filled as the run stores them.
  AreaOutcome Process(const std::string& name, const std::string& path, int number) {
    // The padding is unsigned arithmetic, so `name` may have at most 45 characters and `path` at
    // most 63; "CD" gets 43 blanks.
    const std::string dir_name = name + std::string(45 - name.size(), ' ');
    const std::string stored_path = path + std::string(63 - path.size(), ' ');
    const std::string base = "C:\\BBS\\LISTS\\L" + std::to_string(number);
    state_.DirName.Assign(dir_name);
    state_.CurrentPath.Assign(stored_path);
    state_.ListFileBase.Assign(base);
    return import_.ProcessDirectory(area_);
  }

  MemoryFileSystem fs_;
  StringConsole console_;
  NoWindows screen_;
  StringNotes notes_;
  DataFiles data_;
  DirectorySearch search_;
  AreaImport import_;
  RunState state_;
  AreaValues area_{state_};
};

TEST_F(ProcessDirectoryTest, EachDirectoryIsListedOnceForAllItsEntries) {
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) {
    std::string name = "F" + std::to_string(i) + ".ZIP";
    // The name is filled to 13 characters so that the description starts at column 14, the
    // fixture's StartColumn: "F7.ZIP" has 6 characters and gets 7 blanks.
    lines.push_back(name + std::string(14 - 1 - name.size(), ' ') + "file number " +
                    std::to_string(i));
    // Every tenth file is missing from the directory: of 200 listed names, 20 are not found and
    // 180 become entries.
    if (i % 10 != 0) fs_.AddFile("D:\\CD\\" + name, std::string(i, 'x'));
  }
  fs_.AddFile("D:\\CD\\FILES.BBS", CrLf(lines));
  int lists_before = fs_.list_count();
  AreaOutcome outcome = Process("CD", "D:\\CD\\", 0);
  // The 200 names must be looked up in one listing of the directory, not by one search for each
  // name.
  EXPECT_EQ(fs_.list_count() - lists_before, 1);
  std::string list = *fs_.Content("C:\\BBS\\LISTS\\L0.BBS");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 180);
  EXPECT_EQ(outcome.area, AreaOutcome::Area::kMade);
  EXPECT_EQ(outcome.entries_written, 180u);
  EXPECT_EQ(outcome.files_not_found, 20u);
  EXPECT_FALSE(outcome.list_read_failed);
}

TEST_F(ProcessDirectoryTest, ReadFailureStopsTheListButNotTheRun) {
  std::string listing = CrLf({"A.ZIP         first", "B.ZIP         second"});
  // The two entries take 43 bytes and are complete; the read fails at 100000, inside the run of
  // blanks that no line end closes, so both entries must survive.
  fs_.AddFile("D:\\CD\\FILES.BBS", listing + std::string(200000, ' '));
  fs_.AddFile("D:\\CD\\A.ZIP", "a");
  fs_.AddFile("D:\\CD\\B.ZIP", "b");
  fs_.FailReadsAfter("D:\\CD\\FILES.BBS", 100000);
  AreaOutcome outcome = Process("CD", "D:\\CD\\", 0);
  EXPECT_TRUE(outcome.list_read_failed);
  EXPECT_EQ(outcome.entries_written, 2u);
  EXPECT_EQ(notes_.lines,
            (std::vector<std::string>{
                "reading D:\\CD\\FILES.BBS failed: the rest of its list is left out"}));
  std::string list = *fs_.Content("C:\\BBS\\LISTS\\L0.BBS");
  EXPECT_EQ(list.substr(0, 5), "A.ZIP");
  EXPECT_NE(list.find("B.ZIP"), std::string::npos);
  // The console must end with 47 blanks and a carriage return, which blank out the progress line
  // even after a failed read.
  EXPECT_EQ(console_.bytes.substr(console_.bytes.size() - 48), std::string(47, ' ') + "\r");
}

TEST_F(ProcessDirectoryTest, OutcomeSaysWhyNoAreaWasMade) {
  fs_.AddDirectory("D:\\EMPTY\\");
  EXPECT_EQ(Process("EMPTY", "D:\\EMPTY\\", 0).area, AreaOutcome::Area::kNoList);
  EXPECT_TRUE(notes_.lines.empty());

  std::string deep = "D:\\";
  // With "FILES.BBS" added, the path has 57 + 9 = 66 characters, one more than the 65 that fit.
  for (int i = 0; i < 6; ++i) deep += "DDDDDDDD\\";  // 57 characters
  fs_.AddFile(deep + "FILES.BBS", CrLf({"A.ZIP         first"}));
  fs_.AddFile(deep + "A.ZIP", "a");
  EXPECT_EQ(Process("DDDDDDDD", deep, 1).area, AreaOutcome::Area::kListNameTooLong);
  EXPECT_EQ(
      notes_.lines,
      (std::vector<std::string>{"directory " + deep + " is left out: the name of its list file " +
                                deep + "FILES.BBS is longer than 65 characters"}));
  EXPECT_EQ(*fs_.Content("C:\\BBS\\FILECFG.PRO"), "");
  EXPECT_FALSE(fs_.Exists("C:\\BBS\\LISTS\\L0.BBS"));
  EXPECT_FALSE(fs_.Exists("C:\\BBS\\LISTS\\L1.BBS"));
}

// With --wait, a list file that stays locked is waited for only so long:
// then its open fails as it does without a wait, with 32.
TEST_F(ProcessDirectoryTest, TheWaitForALockedListFileEnds) {
  fs_.AddFile("D:\\CD\\FILES.BBS", CrLf({"A.ZIP         first"}));
  fs_.AddFile("D:\\CD\\A.ZIP", "a");
  fs_.AddFile("C:\\BBS\\LISTS\\L0.BBS", "");
  std::unique_ptr<File> held;
  // `held` keeps the list file open, with writing denied to others, until the test ends, so the
  // lock cannot go away during the wait.
  ASSERT_EQ(fs_.Open("C:\\BBS\\LISTS\\L0.BBS", OpenMode::kReadWriteDenyWrite, &held), kDosOk);
  // 30 ms in steps of 5 replaces the default bound of 30 seconds, which the test would otherwise
  // sit out.
  import_.WaitForLockedLists(std::chrono::milliseconds(30), std::chrono::milliseconds(5));
  // Ending the run ends the process, so EXPECT_EXIT runs the call in a child process; 32 is the
  // DOS sharing violation.
  EXPECT_EXIT(Process("CD", "D:\\CD\\", 0), ::testing::ExitedWithCode(32), "");
}

TEST_F(ProcessDirectoryTest, HeadingIsDroppedInEveryDirectory) {
  fs_.AddFile("D:\\ONE\\FILES.BBS", CrLf({"A.ZIP         first"}));
  fs_.AddFile("D:\\ONE\\A.ZIP", "a");
  fs_.AddFile("D:\\TWO\\FILES.BBS", CrLf({"   heading of the second list", "B.ZIP  x"}));
  fs_.AddFile("D:\\TWO\\B.ZIP", "b");
  Process("ONE", "D:\\ONE\\", 0);
  Process("TWO", "D:\\TWO\\", 1);
  // Nothing is left of the second list: the heading is dropped, and "B.ZIP  x" ends at column 8,
  // before start column 14, so it has no description. The area still gets its record, as the size
  // check below shows.
  EXPECT_EQ(*fs_.Content("C:\\BBS\\LISTS\\L1.BBS"), "");
  std::string config = *fs_.Content("C:\\BBS\\FILECFG.PRO");
  ASSERT_EQ(config.size(), 2 * kFileAreaRecordSize);
  std::string second = config.substr(kFileAreaRecordSize);
  // The explicit length 4 takes the NUL into the comparison: the stored name must end right after
  // "TWO", without the blanks that Process added.
  EXPECT_EQ(second.substr(FileAreaRecordLayout::kAreaName.at, 4), std::string("TWO\0", 4));
  EXPECT_EQ(static_cast<uint8_t>(second[FileAreaRecordLayout::kLevel.at]), 10);
  EXPECT_EQ(static_cast<uint8_t>(second[FileAreaRecordLayout::kGroup.at]), 2);
}

TEST_F(ProcessDirectoryTest, StartColumnOneRepeatsTheName) {
  fs_.AddFile("D:\\CD\\FILES.BBS", CrLf({"A.ZIP  first"}));
  // 0x2821 is a packed DOS date: year bits 20, counted from 1980, then month 1 and day 1.
  fs_.AddFile("D:\\CD\\A.ZIP", "a", 0x2821);  // 1 January 2000
  state_.StartColumn = 1;
  Process("CD", "D:\\CD\\", 0);
  // With the description starting at column 1, the whole CD line, name included, becomes the
  // description text.
  EXPECT_EQ(*fs_.Content("C:\\BBS\\LISTS\\L0.BBS"),
            EntryLine("A.ZIP", "1", "01/01/00", "A.ZIP  first") + "\r\n");
}

TEST_F(ProcessDirectoryTest, HiddenFilesAndDirectoriesAreNotListed) {
  fs_.AddFile("D:\\CD\\FILES.BBS", CrLf({"HIDDEN.ZIP    h", "SUB           s", "*.TXT         w"}));
  // Attribute 0x02 marks the file hidden.
  fs_.AddFile("D:\\CD\\HIDDEN.ZIP", "h", 0, 0x02);
  fs_.AddDirectory("D:\\CD\\SUB\\");
  fs_.AddFile("D:\\CD\\B.TXT", "bb");
  // Added after B.TXT and one byte long against its two, so the size column also tells which of
  // the two matched.
  fs_.AddFile("D:\\CD\\A.TXT", "a");
  Process("CD", "D:\\CD\\", 0);
  // A wildcard name finds the first match, as a DOS search does.
  EXPECT_EQ(*fs_.Content("C:\\BBS\\LISTS\\L0.BBS"),
            EntryLine("A.TXT", "1", "00/00/80", "w") + "\r\n");
}

}  // namespace
}  // namespace vorn
