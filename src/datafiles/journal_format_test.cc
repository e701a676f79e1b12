#include "datafiles/journal_format.h"

#include <gtest/gtest.h>

#include <string>

#include "datafiles/run_journal.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr char kJournal[] = "C:\\BBS\\VORNRUN.JNL";

class JournalFormatTest : public testing::Test {
 protected:
  void SetUp() override {
    fs_.SetCurrentDirectory("C:\\BBS\\");
    fs_.AddFile("C:\\BBS\\FILECFG.PRO", std::string(532, 'R'));
    fs_.AddDirectory("C:\\BBS\\L\\");
    record_.AssignArea("GAMES", "C:\\BBS\\L\\NEW.BBS", "D:\\GAMES\\", AccessLevel(10),
                       GroupNumber(1));
  }

  // The journal of a run of three areas that ended.
  std::string EndedRun() {
    RunJournal journal(fs_);
    EXPECT_EQ(journal.Start({"2027-01-04 12:00:00 +0000", "D:\\", "C:\\BBS\\L\\NEW"}, false),
              kDosOk);
    EXPECT_EQ(journal.Announce({"C:\\BBS\\L\\A.BBS", "C:\\BBS\\L\\B.BBS", "C:\\BBS\\L\\C.BBS"}),
              kDosOk);
    for (uint32_t slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(journal.BeginArea(slot, &record_), kDosOk);
      EXPECT_EQ(journal.EndArea(slot, 40, 0x1234), kDosOk);
    }
    EXPECT_EQ(journal.Finish(0), kDosOk);
    return *fs_.Content(kJournal);
  }

  RunJournalContents Read(const std::string& bytes) {
    fs_.AddFile(kJournal, bytes);
    RunJournalContents read;
    EXPECT_EQ(ReadRunJournal(fs_, &read), kDosOk);
    return read;
  }

  MemoryFileSystem fs_;
  FileAreaRecord record_;
};

TEST_F(JournalFormatTest, AnEndedRunReadsWhole) {
  const RunJournalContents read = Read(EndedRun());
  EXPECT_TRUE(read.present);
  EXPECT_FALSE(read.damaged) << read.damage;
  EXPECT_EQ(read.end, JournalEnd::kEnded);
  EXPECT_EQ(read.kept, 3u);
  EXPECT_EQ(read.run.start_dir, "D:\\");
  EXPECT_EQ(read.run.list_prefix, "C:\\BBS\\L\\NEW");
  EXPECT_EQ(read.run.started, "2027-01-04 12:00:00 +0000");
}

// Any byte changed past the head, or any cut, of a journal whose run ended:
// never a run to take back, always damaged (a CRC that fails with whole
// entries after it, or fewer ends than the head counts).
TEST_F(JournalFormatTest, AnyFlippedByteOrCutOfAnEndedRunIsDamage) {
  const std::string whole = EndedRun();
  for (size_t at = journal_format::kHeadSize; at < whole.size(); ++at) {
    std::string flipped = whole;
    flipped[at] ^= 0x20;
    const RunJournalContents read = Read(flipped);
    EXPECT_TRUE(read.damaged) << "byte " << at;
  }
  for (size_t cut = journal_format::kHeadSize; cut < whole.size(); ++cut) {
    const RunJournalContents read = Read(whole.substr(0, cut));
    EXPECT_TRUE(read.damaged) << "cut at " << cut;
  }
}

// A run that did not end: its torn tail is no damage, what follows a bad
// entry is.
TEST_F(JournalFormatTest, ATornTailIsNoDamageButAHoleIs) {
  RunJournal journal(fs_);
  ASSERT_EQ(journal.Start(), kDosOk);
  ASSERT_EQ(journal.Announce({"C:\\BBS\\L\\A.BBS", "C:\\BBS\\L\\B.BBS"}), kDosOk);
  ASSERT_EQ(journal.BeginArea(0, &record_), kDosOk);
  ASSERT_EQ(journal.EndArea(0, 40, 0x1234), kDosOk);
  const size_t done_end = fs_.Content(kJournal)->size();
  ASSERT_EQ(journal.BeginArea(1, &record_), kDosOk);
  const std::string bytes = *fs_.Content(kJournal);
  for (size_t cut = done_end; cut < bytes.size(); ++cut) {
    const RunJournalContents read = Read(bytes.substr(0, cut));
    EXPECT_FALSE(read.damaged) << cut << ": " << read.damage;
    EXPECT_EQ(read.areas.size(), 1u);
  }
  // The Done lost, the Begin after it kept.
  std::string hole = bytes;
  hole[done_end - 3] ^= 1;
  const RunJournalContents read = Read(hole);
  EXPECT_TRUE(read.damaged);
  EXPECT_NE(read.damage.find("whole entries follow"), std::string::npos) << read.damage;
}

}  // namespace
}  // namespace vorn
