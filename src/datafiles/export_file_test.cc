/*
 * Tests the list file writer twice: on an in-memory file system, where size limits and open or
 * create failures can be set, and on a real host directory. Most tests put a file in place, open
 * it, append records and compare the whole content after closing. The others look at single return
 * codes, at sharing while the file is open, and at what is left on disk after a failed write or an
 * abandoned run.
 */
#include "datafiles/export_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "doubles/host_files.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

constexpr std::string_view kListName = "C:\\BBS\\CDLIST\\DISC0.BBS";

// The list's directory exists but the list itself does not: each test adds the file it needs, or
// lets Create make it.
class ExportFileTest : public ::testing::Test {
 protected:
  ExportFileTest() {
    fs_.AddDirectory("C:\\BBS\\CDLIST\\");
    name_.Assign(kListName);
  }

  // Opens the list file holding `content`, appends `records` and closes it.
  std::string AppendTo(std::optional<std::string> content, std::vector<std::string> records) {
    // Without content the file stays as an earlier call left it, which lets a test append twice to
    // one list.
    if (content) fs_.AddFile(kListName, *content);
    EXPECT_EQ(file_.Open(), kDosOk);
    for (const std::string& record : records) {
      file_.FIELD1.Assign(record);
      EXPECT_EQ(file_.AppendLine(), kDosOk);
    }
    // Closed before the content is read, as the lines may still be in the buffer until then.
    EXPECT_EQ(file_.Close(), kDosOk);
    return fs_.Content(kListName).value_or("<none>");
  }

  MemoryFileSystem fs_;
  TextFileName name_;
  // Declared last, so it is destroyed first: its destructor may still write pending lines to fs_.
  ExportFile file_{fs_, name_};
};

TEST_F(ExportFileTest, RecordsBecomeLinesWithoutTrailingBlanks) {
  struct Case {
    const char* what;
    std::string record;
    std::string line;
  };
  // The strings with a NUL are built with a length, as a plain literal would end at the NUL.
  const Case cases[] = {
      {"trailing blanks", "GAMES.ZIP   A game   ", "GAMES.ZIP   A game\r\n"},
      {"an all-blank record", "", "\r\n"},
      {"TAB is not a blank", "A\t  ", "A\t\r\n"},
      {"NUL is not a blank", std::string("A\0  ", 4), std::string("A\0\r\n", 4)},
      {"leading blanks stay", "   A", "   A\r\n"},
      {"80 characters", std::string(80, 'x'), std::string(80, 'x') + "\r\n"},
      {"longer than the record", std::string(90, 'y'), std::string(80, 'y') + "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppendTo("", {c.record}), c.line) << c.what;
  }
}

TEST_F(ExportFileTest, LinesGoAfterTheFilesData) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> records;
    std::string after;
  };
  // The run of 5000 ^Z bytes is longer than one 4096-byte scan step, so the search for the data
  // end has to go on into a second step. The last case shows that the run is dropped by a write,
  // not by Open or Close.
  const Case cases[] = {
      {"after earlier lines", "OLD\r\n", {"NEW", "TWO"}, "OLD\r\nNEW\r\nTWO\r\n"},
      {"over three ^Z", "OLD\r\n\x1a\x1a\x1a", {""}, "OLD\r\n\r\n"},
      {"a long ^Z run is dropped whole", "OLD" + std::string(5000, '\x1a'), {"X"}, "OLD\r\nX\r\n"},
      {"a ^Z before the end stays",
       "A\x1a"
       "B",
       {"C"},
       "A\x1a"
       "B\r\nC\r\n"},
      {"a file of ^Z alone", "\x1a\x1a", {"X"}, "X\r\n"},
      // The first new line starts a line of its own.
      {"a last line without CR LF", "OLD", {"NEW"}, "OLD\r\nNEW\r\n"},
      {"a last line ended by LF alone", "OLD\n", {"NEW"}, "OLD\n\r\nNEW\r\n"},
      {"a last line ended by CR alone", "OLD\r", {"NEW"}, "OLD\r\r\nNEW\r\n"},
      {"no lines leave the file as it was", "OLD\r\n\x1a", {}, "OLD\r\n\x1a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppendTo(c.before, c.records), c.after) << c.what;
  }
}

// What the run journal keeps of a list: where its data ends and the CRC of
// what this open wrote, across the blocks it is written in.
TEST_F(ExportFileTest, SaysWhereItsDataEndsAndWhatItAppended) {
  // 3000 lines of 72 bytes make 216000 bytes, more than three buffers of 65536, so the CRC has to
  // carry on from block to block.
  std::vector<std::string> records(3000, std::string(70, 'L'));
  const std::string after = AppendTo("OLD\r\n\x1a\x1a", records);
  EXPECT_EQ(file_.data_end(), after.size());
  // The 5 bytes skipped are "OLD\r\n", which this open did not write.
  EXPECT_EQ(file_.appended_crc(), Crc32Of(after.substr(5)));
  // The same object is opened again: the end and the CRC must start afresh and keep nothing of the
  // 3000 lines.
  AppendTo("OLD\r\n\x1a", {});
  EXPECT_EQ(file_.data_end(), 5u);
  EXPECT_EQ(file_.appended_crc(), Crc32Of(""));
}

TEST_F(ExportFileTest, ASecondRunAppendsASecondCopy) {
  AppendTo("", {"ONE", "TWO"});
  // No content is passed, so the second call opens the list that the first one wrote.
  EXPECT_EQ(AppendTo(std::nullopt, {"ONE", "TWO"}), "ONE\r\nTWO\r\nONE\r\nTWO\r\n");
}

// A list that held lines before the open is one an earlier import wrote; a
// run of ^Z bytes alone is no data.
TEST_F(ExportFileTest, TellsWhetherTheFileHeldData) {
  const std::pair<std::string, bool> cases[] = {
      {"", false}, {"\x1a\x1a", false}, {"\r\n", true}, {"A\r\n\x1a", true}};
  for (const auto& [content, held] : cases) {
    fs_.AddFile(kListName, content);
    ASSERT_EQ(file_.Open(), kDosOk);
    // Asked before the first append, though the answer is fixed by Open and appended lines do not
    // change it.
    EXPECT_EQ(file_.HeldData(), held) << content.size();
    file_.FIELD1.Assign("X");
    ASSERT_EQ(file_.AppendLine(), kDosOk);
    EXPECT_EQ(file_.Close(), kDosOk);
  }
}

// A run that ends on a failed write takes back what it appended, written or
// still pending; the old data stays.
TEST_F(ExportFileTest, AbandonTakesBackThisOpensLines) {
  // In the last case the ^Z bytes are gone from the result: the first write dropped them, and
  // Abandon puts back only the length of the data.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, ""}, {"OLD\r\n", "OLD\r\n"}, {"OLD\r\n\x1a\x1a", "OLD\r\n"}};
  for (const auto& [content, kept] : cases) {
    fs_.AddFile(kListName, content.value_or(""));
    ASSERT_EQ(file_.Open(), kDosOk);
    for (int i = 0; i < 3; ++i) {
      file_.FIELD1.Assign("NEW LINE");
      ASSERT_EQ(file_.AppendLine(), kDosOk);
      // After the second line the pending ones are written, so Abandon meets two lines in the file
      // and a third still in the buffer.
      if (i == 1) {
        ASSERT_EQ(file_.WritePending(), kDosOk);
      }
    }
    file_.Abandon();
    EXPECT_EQ(fs_.Content(kListName), kept);
    // Abandon has closed the file, so there is nothing left to close.
    EXPECT_EQ(file_.Close(), kDosFileNotOpen);
  }
}

TEST_F(ExportFileTest, ManyLinesAreWrittenInOrder) {
  std::string expected;
  std::vector<std::string> records;
  for (int i = 0; i < 20000; ++i) {
    // The lines differ in length, with 1 to 60 dashes, so the blocks are not all filled to the
    // same point, and the number in each name would show a line lost or moved between blocks.
    records.push_back("FILE" + std::to_string(i) + ".ZIP " + std::string(1 + i % 60, '-'));
    expected += records.back() + "\r\n";
  }
  EXPECT_EQ(AppendTo("OLD\r\n\x1a", records), "OLD\r\n" + expected);
}

TEST_F(ExportFileTest, PendingLinesAreWrittenWhenTheFileGoesAway) {
  fs_.AddFile(kListName, "");
  {
    // A local object, so that its destructor runs at the end of the block; there is no call to
    // Close.
    ExportFile file(fs_, name_);
    ASSERT_EQ(file.Open(), kDosOk);
    file.FIELD1.Assign("LAST");
    file.AppendLine();
  }
  EXPECT_EQ(fs_.Content(kListName), "LAST\r\n");
}

// A full disk: the file keeps whole lines only, and takes no more once a
// write has failed.
TEST_F(ExportFileTest, AFailedWriteLeavesNoPartialLine) {
  fs_.AddFile(kListName, "OLD\r\n");
  // The first block, at most 65536 bytes, fits behind the 5 old bytes; the second would pass
  // 100000 and fails.
  fs_.LimitSize(kListName, 100000);
  ASSERT_EQ(file_.Open(), kDosOk);
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    file_.FIELD1.Assign("FILE" + std::to_string(i) + ".ZIP  some description");
    // The loop goes on after the first failure: each later line must be refused too, or the list
    // would have a gap.
    if (int16_t error = file_.AppendLine(); error != kDosOk) {
      ++failures;
      EXPECT_EQ(error, kDosAccessDenied);
    }
  }
  file_.Close();
  EXPECT_GT(failures, 0);
  std::string content = fs_.Content(kListName).value();
  // More than the old 5 bytes: the block written before the failure must still be there.
  ASSERT_GT(content.size(), 5u);
  EXPECT_LE(content.size(), 100000u);
  // Whole lines, in order, and none missing before the last one.
  std::string expected = "OLD\r\n";
  // Builds lines until they reach the length of the content. If the file ended in part of a line,
  // expected would come out longer and the comparison would fail.
  for (int i = 0; expected.size() < content.size(); ++i) {
    expected += "FILE" + std::to_string(i) + ".ZIP  some description\r\n";
  }
  EXPECT_EQ(content, expected);
}

TEST_F(ExportFileTest, AFailedWriteAtCloseIsReturned) {
  fs_.AddFile(kListName, "OLD\r\n\x1a");
  fs_.LimitSize(kListName, 10);
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.FIELD1.Assign("A LINE TOO LONG FOR THE DISK");
  // The line only goes into the buffer here, so the full disk is not noticed before Close.
  EXPECT_EQ(file_.AppendLine(), kDosOk);
  EXPECT_EQ(file_.Close(), kDosAccessDenied);
  // The ^Z is gone although the line was not written, because the run is cut off before the write.
  EXPECT_EQ(fs_.Content(kListName), "OLD\r\n");
  // The file is closed all the same.
  EXPECT_EQ(file_.Close(), kDosFileNotOpen);
}

TEST_F(ExportFileTest, OpenReturnsTheFailure) {
  struct Case {
    std::string name;
    int16_t error;
  };
  fs_.AddFile("C:\\BBS\\CDLIST\\LOCKED.BBS", "");
  fs_.FailOpen("C:\\BBS\\CDLIST\\LOCKED.BBS", kDosFileLocked);
  // Open hands on the cause it was given, unlike Create, which turns a host failure into 5.
  const Case cases[] = {
      {"C:\\BBS\\CDLIST\\DISC0.BBS", kDosFileNotFound},
      {"C:\\BBS\\NOWHERE\\DISC0.BBS", kDosPathNotFound},
      {"C:\\BBS\\CDLIST\\LOCKED.BBS", kDosFileLocked},
  };
  for (const Case& c : cases) {
    // file_ sees the new name at the next Open; it does not have to be built again.
    name_.Assign(c.name);
    EXPECT_EQ(file_.Open(), c.error) << c.name;
  }
}

TEST_F(ExportFileTest, OpenHoldsTheFileAgainstOtherWriters) {
  fs_.AddFile(kListName, "");
  ASSERT_EQ(file_.Open(), kDosOk);
  std::unique_ptr<File> other;
  // A second writer is refused while the list is open, but a reader is let in.
  EXPECT_EQ(fs_.Open(kListName, OpenMode::kReadWriteDenyWrite, &other), kDosFileLocked);
  EXPECT_EQ(fs_.Open(kListName, OpenMode::kRead, &other), kDosOk);
  file_.Close();
  EXPECT_EQ(fs_.Open(kListName, OpenMode::kReadWriteDenyWrite, &other), kDosOk);
}

TEST_F(ExportFileTest, CreateMakesAnEmptyFileAndEveryFailureIsAccessDenied) {
  fs_.AddFile(kListName, "OLD\r\n");
  EXPECT_EQ(file_.Create(), kDosOk);
  // Create empties a list that is already there, so the old line is gone.
  EXPECT_EQ(fs_.Content(kListName), "");

  for (int16_t cause : {kDosPathNotFound, kDosAccessDenied, kDosTooManyOpenFiles}) {
    fs_.FailCreate(kListName, cause);
    EXPECT_EQ(file_.Create(), kDosAccessDenied) << cause;
  }
  name_.Assign("C:\\BBS\\NOWHERE\\DISC0.BBS");
  // A missing directory is 5 here, where Open answers 3 for the same name.
  EXPECT_EQ(file_.Create(), kDosAccessDenied);
}

TEST_F(ExportFileTest, ACutNameIsNeitherCreatedNorOpened) {
  // 14 characters of directory, 60 N and ".BBS" make 78, more than the 65 the name field holds.
  const std::string long_name = "C:\\BBS\\CDLIST\\" + std::string(60, 'N') + ".BBS";
  fs_.AddDirectory("C:\\BBS\\CDLIST\\");
  // A file stands under exactly the 65 characters that are left of the name. Using the cut name
  // would empty it or append to it, so its content is checked at the end.
  fs_.AddFile(long_name.substr(0, 65), "SOMEONE ELSE'S\r\n");
  name_.Assign(long_name);
  EXPECT_EQ(file_.Create(), kDosPathNotFound);
  EXPECT_EQ(file_.Open(), kDosPathNotFound);
  EXPECT_FALSE(fs_.Exists(long_name));
  EXPECT_EQ(fs_.Content(long_name.substr(0, 65)), "SOMEONE ELSE'S\r\n");
}

TEST_F(ExportFileTest, NameIsAllSixtyFiveCharacters) {
  // The name has 23 characters, so 42 blanks follow.
  EXPECT_EQ(file_.Name(), std::string(kListName) + std::string(65 - kListName.size(), ' '));
}

TEST_F(ExportFileTest, ClosedAndAlreadyOpenFilesAreRefused) {
  EXPECT_EQ(file_.AppendLine(), kDosFileNotOpen);
  EXPECT_EQ(file_.Close(), kDosFileNotOpen);
  fs_.AddFile(kListName, "");
  ASSERT_EQ(file_.Open(), kDosOk);
  // The refused calls must not disturb the open file: the line appended after them still arrives.
  EXPECT_EQ(file_.Open(), kDosFileAlreadyOpen);
  EXPECT_EQ(file_.Create(), kDosFileAlreadyOpen);
  file_.FIELD1.Assign("STILL OPEN");
  EXPECT_EQ(file_.AppendLine(), kDosOk);
  EXPECT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(fs_.Content(kListName), "STILL OPEN\r\n");
}

// The same class on real files: drive C is a temporary directory, so the results can be read back
// past the file system under test.
class ExportFileOnHostTest : public ::testing::Test {
 protected:
  ExportFileOnHostTest() { std::filesystem::create_directories(bbs_.path() / "CDLIST"); }

  TempDir bbs_;
  HostFileSystem fs_{{{'C', bbs_.str()}}, bbs_.str(), [](std::string_view) {}};
  TextFileName name_;
  ExportFile file_{fs_, name_};
};

TEST_F(ExportFileOnHostTest, CreatesANewListAndAppendsOverTheEndMarks) {
  // Given in lower case, but the file is looked for on the host as CDLIST/DISC0.BBS, in upper
  // case.
  name_.Assign("c:\\cdlist\\disc0.bbs");
  ASSERT_EQ(file_.Create(), kDosOk);
  ASSERT_EQ(file_.Open(), kDosOk);
  file_.FIELD1.Assign("GAMES.ZIP    A game   ");
  file_.AppendLine();
  ASSERT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(ReadHostFile(bbs_.path() / "CDLIST" / "DISC0.BBS"), "GAMES.ZIP    A game\r\n");

  WriteHostFile(bbs_.path() / "CDLIST" / "DISC1.BBS", "OLD\r\n\x1a\x1a\x1a");
  name_.Assign("C:\\CDLIST\\DISC1.BBS");
  ASSERT_EQ(file_.Open(), kDosOk);
  // A blank record is still a line: its CR LF takes the place of the three ^Z bytes.
  file_.FIELD1.Assign("");
  file_.AppendLine();
  ASSERT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(ReadHostFile(bbs_.path() / "CDLIST" / "DISC1.BBS"), "OLD\r\n\r\n");
}

// A device is no list: it would swallow the lines (/dev/null) or refuse them.
TEST_F(ExportFileOnHostTest, ADeviceIsNoList) {
  // Drive X is the host's /dev, so the name reaches a real device and not a file made for the
  // test.
  HostFileSystem devices({{'X', "/dev"}}, bbs_.str(), [](std::string_view) {});
  ExportFile file(devices, name_);
  name_.Assign("X:\\NULL");
  EXPECT_EQ(file.Open(), kDosAccessDenied);
}

// The disk fills up in the middle of a block: the list keeps whole lines.
TEST_F(ExportFileOnHostTest, ADiskFullInTheMiddleOfAWriteLeavesWholeLines) {
  const std::filesystem::path list = bbs_.path() / "CDLIST" / "DISC0.BBS";
  WriteHostFile(list, "OLD\r\n");
  const rlim_t limit = 100000;
  // The result tells three outcomes apart: 2 when the list could not be opened, 1 when a write
  // failed, 0 when none did. Only 1 shows that the limit was met.
  int failed = RunWithFileSizeLimit(limit, [&] {
    name_.Assign("C:\\CDLIST\\DISC0.BBS");
    if (file_.Open() != kDosOk) return 2;
    bool failure = false;
    for (int i = 0; i < 20000; ++i) {
      file_.FIELD1.Assign("FILE" + std::to_string(i) + ".ZIP  some description");
      // The call stands before the ||, so it is made for every line, even once failure is true.
      failure = file_.AppendLine() == kDosAccessDenied || failure;
    }
    failure = file_.Close() == kDosAccessDenied || failure;
    return failure ? 1 : 0;
  });
  EXPECT_EQ(failed, 1);
  std::string content = ReadHostFile(list);
  EXPECT_LE(content.size(), limit);
  std::string expected = "OLD\r\n";
  for (int i = 0; expected.size() < content.size(); ++i) {
    expected += "FILE" + std::to_string(i) + ".ZIP  some description\r\n";
  }
  EXPECT_GT(content.size(), 5u);
  // Equal only if the list ends with a whole line and none is missing before it.
  EXPECT_EQ(content, expected);
}

}  // namespace
}  // namespace vorn
