/*
 * Checks how area records reach the end of FILECFG.PRO and who can open the file meanwhile. The
 * first fixture works on files in memory, where open errors and a size limit can be set; the
 * second repeats appending, locking and the full disk on real files and adds the let-go by timer.
 * A record goes through Open and Append, then Close, or Release when the file is held between
 * records. A second AreaConfigFile on the same file system plays the other program.
 */
#include "datafiles/area_config_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "doubles/host_files.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"
#include "platform/drives/host_file_system.h"

namespace vorn {
namespace {

// The expected bytes come from Serialize itself, so the tests that use this check where records
// go, not how they are laid out.
std::string Bytes(const FileAreaRecord& record) {
  auto bytes = record.Serialize();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class AreaConfigFileTest : public ::testing::Test {
 protected:
  AreaConfigFileTest() {
    fs_.AddDirectory("C:\\BBS\\");
    fs_.SetCurrentDirectory("C:\\BBS\\");
  }

  MemoryFileSystem fs_;
  // Keeps a reference to fs_, so it has to be declared after it: built later, destroyed first.
  AreaConfigFile file_{fs_};
  FileAreaRecord record_;
};

TEST_F(AreaConfigFileTest, RecordsGoAtTheEndOfTheFileInTheCurrentDirectory) {
  // Ten bytes are no whole number of 266-byte records: the append goes by the end of the file and
  // not by a record boundary, giving 10 + 2 * 266 = 542 bytes.
  for (std::string before : {std::string(), std::string(10, 'x')}) {
    fs_.AddFile("C:\\BBS\\FILECFG.PRO", before);
    std::string expected = before;
    for (std::string_view area : {"LONGNAME1", "AB"}) {
      ASSERT_EQ(file_.Open(), kDosOk);
      record_.AreaName.Assign(area);
      record_.Byte246 = 1;
      EXPECT_EQ(file_.Append(record_), kDosOk);
      EXPECT_EQ(file_.Close(), kDosOk);
      expected += Bytes(record_);
    }
    EXPECT_EQ(fs_.Content("C:\\BBS\\FILECFG.PRO"), expected);
    EXPECT_EQ(expected.size(), before.size() + 2 * kFileAreaRecordSize);
  }
}

TEST_F(AreaConfigFileTest, AMissingFileIsNeverCreated) {
  EXPECT_EQ(file_.Open(), kDosFileNotFound);
  EXPECT_EQ(file_.Create(), kDosNoCreateAttribute);
  EXPECT_FALSE(fs_.Exists("C:\\BBS\\FILECFG.PRO"));
  EXPECT_EQ(file_.Open(), kDosFileNotFound);
  EXPECT_EQ(file_.Name(), "FILECFG.PRO");
}

TEST_F(AreaConfigFileTest, OpenReturnsWhatTheSystemRefused) {
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  for (int16_t error : {kDosFileLocked, kDosAccessDenied, kDosTooManyOpenFiles}) {
    // A refused open leaves nothing open, so the next round gets its own error and not
    // kDosFileAlreadyOpen.
    fs_.FailOpen("C:\\BBS\\FILECFG.PRO", error);
    EXPECT_EQ(file_.Open(), error);
  }
}

TEST_F(AreaConfigFileTest, OpenHoldsTheFileAgainstOtherWriters) {
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  ASSERT_EQ(file_.Open(), kDosOk);
  AreaConfigFile second(fs_);
  EXPECT_EQ(second.Open(), kDosFileLocked);
  file_.Close();
  EXPECT_EQ(second.Open(), kDosOk);
}

TEST_F(AreaConfigFileTest, AFailedAppendLeavesNoPartialRecord) {
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", std::string(kFileAreaRecordSize, 'r'));
  // One record of 266 bytes is there and a second would end at 532, so 400 falls inside it: 134
  // bytes of it would fit, and none may stay.
  fs_.LimitSize("C:\\BBS\\FILECFG.PRO", 400);
  ASSERT_EQ(file_.Open(), kDosOk);
  EXPECT_EQ(file_.Append(record_), kDosAccessDenied);
  file_.Close();
  EXPECT_EQ(fs_.Content("C:\\BBS\\FILECFG.PRO"), std::string(kFileAreaRecordSize, 'r'));
}

TEST_F(AreaConfigFileTest, ClosedAndAlreadyOpenFilesAreRefused) {
  EXPECT_EQ(file_.Append(record_), kDosFileNotOpen);
  EXPECT_EQ(file_.Close(), kDosFileNotOpen);
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  ASSERT_EQ(file_.Open(), kDosOk);
  EXPECT_EQ(file_.Open(), kDosFileAlreadyOpen);
  EXPECT_EQ(file_.Append(record_), kDosOk);
  EXPECT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(fs_.Content("C:\\BBS\\FILECFG.PRO")->size(), kFileAreaRecordSize);
}

TEST_F(AreaConfigFileTest, HeldBetweenRecordsItIsLetGoAfterSoMany) {
  fs_.AddFile("C:\\BBS\\FILECFG.PRO", "");
  // Without the timer, the count and Close are what let the file go.
  file_.HoldBetweenRecords(3, false);
  AreaConfigFile bbs(fs_);  // another program's open
  for (int round = 0; round < 2; ++round) {
    for (int record = 1; record <= 3; ++record) {
      // For records 2 and 3 this finds the file still open and returns kDosOk. After the third,
      // Release has closed it, and the next Open starts the count at 0 again.
      ASSERT_EQ(file_.Open(), kDosOk);
      ASSERT_EQ(file_.Append(record_), kDosOk);
      ASSERT_EQ(file_.Release(), kDosOk);
      // Held after the first two records of the three, let go after the third.
      EXPECT_EQ(bbs.Open(), record < 3 ? kDosFileLocked : kDosOk) << round << " " << record;
      // Gives the file up where bbs got it; otherwise the next Open of file_ would be refused as
      // locked.
      bbs.Close();
    }
  }
  ASSERT_EQ(file_.Open(), kDosOk);
  ASSERT_EQ(file_.Append(record_), kDosOk);
  ASSERT_EQ(file_.Release(), kDosOk);
  EXPECT_EQ(bbs.Open(), kDosFileLocked);
  // The run's end lets it go whatever the count.
  EXPECT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(bbs.Open(), kDosOk);
  EXPECT_EQ(fs_.Content("C:\\BBS\\FILECFG.PRO")->size(), 7 * kFileAreaRecordSize);
}

class AreaConfigFileOnHostTest : public ::testing::Test {
 protected:
  TempDir bbs_;
  HostFileSystem fs_{{{'C', bbs_.str()}}, bbs_.str(), [](std::string_view) {}};
  AreaConfigFile file_{fs_};
  FileAreaRecord record_;
};

TEST_F(AreaConfigFileOnHostTest, AppendsToTheFileInTheWorkingDirectory) {
  WriteHostFile(bbs_.path() / "FILECFG.PRO", "");
  std::string expected;
  for (std::string_view area : {"LONGNAME1", "AB"}) {
    ASSERT_EQ(file_.Open(), kDosOk);
    record_.AreaName.Assign(area);
    EXPECT_EQ(file_.Append(record_), kDosOk);
    file_.Close();
    expected += Bytes(record_);
  }
  EXPECT_EQ(ReadHostFile(bbs_.path() / "FILECFG.PRO"), expected);
}

TEST_F(AreaConfigFileOnHostTest, ASecondHolderIsLockedOut) {
  WriteHostFile(bbs_.path() / "FILECFG.PRO", "");
  ASSERT_EQ(file_.Open(), kDosOk);
  AreaConfigFile second(fs_);
  EXPECT_EQ(second.Open(), kDosFileLocked);
}

TEST_F(AreaConfigFileOnHostTest, ADiskFullInTheMiddleOfARecordLeavesNoPart) {
  WriteHostFile(bbs_.path() / "FILECFG.PRO", std::string(kFileAreaRecordSize, 'r'));
  // The results tell the outcomes apart: 2 when the open failed, 1 for the refused append that is
  // wanted, 0 for an append that did not return kDosAccessDenied.
  int result = RunWithFileSizeLimit(400, [&] {
    if (file_.Open() != kDosOk) return 2;
    return file_.Append(record_) == kDosAccessDenied ? 1 : 0;
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadHostFile(bbs_.path() / "FILECFG.PRO"), std::string(kFileAreaRecordSize, 'r'));
}

// However long the area after a record takes, the timer lets the file go,
// and the next record takes it again.
TEST_F(AreaConfigFileOnHostTest, HeldBetweenRecordsTheTimerLetsItGo) {
  WriteHostFile(bbs_.path() / "FILECFG.PRO", "");
  // The two records here stay far below 100, so the count cannot close the file and the let-go
  // seen below is the timer's.
  file_.HoldBetweenRecords(100, true);
  AreaConfigFile bbs(fs_);
  ASSERT_EQ(file_.Open(), kDosOk);
  ASSERT_EQ(file_.Append(record_), kDosOk);
  ASSERT_EQ(file_.Release(), kDosOk);
  bool let_go = false;
  // Up to 5000 tries with 1 ms between them leave some five seconds for a let-go that is due after
  // 50 ms.
  for (int wait = 0; wait < 5000 && !let_go; ++wait) {
    let_go = bbs.Open() == kDosOk;
    if (!let_go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(let_go);
  bbs.Close();
  ASSERT_EQ(file_.Open(), kDosOk);
  ASSERT_EQ(file_.Append(record_), kDosOk);
  ASSERT_EQ(file_.Release(), kDosOk);
  // The timer may have let go again by now. Close returns kDosOk then too, as long as that let-go
  // did not fail.
  EXPECT_EQ(file_.Close(), kDosOk);
  EXPECT_EQ(ReadHostFile(bbs_.path() / "FILECFG.PRO"), Bytes(record_) + Bytes(record_));
}

}  // namespace
}  // namespace vorn
