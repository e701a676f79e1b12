#include "datafiles/run_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "doubles/memory_file_system.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr char kJournal[] = "C:\\BBS\\VORNRUN.JNL";

class RunJournalTest : public testing::Test {
 protected:
  void SetUp() override {
    fs_.SetCurrentDirectory("C:\\BBS\\");
    // The read-back test expects this length in the journal, and the new record at offset 532, the
    // end of this file.
    fs_.AddFile("C:\\BBS\\FILECFG.PRO", std::string(532, 'R'));
    fs_.AddFile("C:\\BBS\\L\\OLD.BBS", "line one\r\nline two\r\n\x1a\x1a");
    fs_.AddDirectory("C:\\BBS\\L\\");
    record_.AssignArea("GAMES", "C:\\BBS\\L\\NEW.BBS", "D:\\GAMES\\", AccessLevel(10),
                       GroupNumber(1));
  }

  // A run of two areas: one writes a record and a new list, the other only
  // lines to a list that existed.
  void WriteRun(RunJournal& journal) {
    ASSERT_EQ(journal.Start(), kDosOk);
    ASSERT_EQ(journal.Announce({"C:\\BBS\\L\\NEW.BBS", "C:\\BBS\\L\\OLD.BBS"}), kDosOk);
    ASSERT_EQ(journal.BeginArea(0, &record_), kDosOk);
    ASSERT_EQ(journal.EndArea(0, 40, 0x1234), kDosOk);
    ASSERT_EQ(journal.BeginArea(1, nullptr), kDosOk);
    ASSERT_EQ(journal.EndArea(1, 60, 0x5678), kDosOk);
    ASSERT_EQ(journal.Finish(3), kDosOk);
  }

  MemoryFileSystem fs_;
  FileAreaRecord record_;
};

TEST_F(RunJournalTest, WhatTheRunWroteReadsBack) {
  RunJournal journal(fs_);
  WriteRun(journal);
  RunJournalContents read;
  ASSERT_EQ(ReadRunJournal(fs_, &read), kDosOk);
  ASSERT_TRUE(read.present);
  EXPECT_EQ(read.config_length, 532u);
  ASSERT_EQ(read.slots.size(), 2u);
  // NEW.BBS is not in the file system, so it did not exist before the run. OLD.BBS holds two lines
  // of 10 bytes and two Ctrl-Z marks, so its length is 22 and its data ends at 20.
  EXPECT_EQ(read.slots[0].name, "C:\\BBS\\L\\NEW.BBS");
  EXPECT_FALSE(read.slots[0].existed);
  EXPECT_TRUE(read.slots[1].existed);
  EXPECT_EQ(read.slots[1].old_length, 22u);
  EXPECT_EQ(read.slots[1].data_end, 20u);
  EXPECT_EQ(read.slots[1].tail_crc, Crc32Of("line one\r\nline two\r\n"));
  ASSERT_EQ(read.areas.size(), 2u);
  const auto bytes = record_.Serialize();
  EXPECT_TRUE(read.areas[0].has_record);
  EXPECT_EQ(read.areas[0].record_offset, 532u);
  EXPECT_EQ(read.areas[0].record_crc,
            Crc32Of(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  EXPECT_TRUE(read.areas[0].done);
  EXPECT_EQ(read.areas[0].list_length, 40u);
  EXPECT_EQ(read.areas[0].appended_crc, 0x1234u);
  EXPECT_FALSE(read.areas[1].has_record);
  EXPECT_EQ(read.areas[1].list_length, 60u);
  EXPECT_EQ(read.end, JournalEnd::kEnded);
  EXPECT_EQ(read.status, 3u);
  EXPECT_EQ(read.kept, 2u);
  EXPECT_EQ(read.whole_length, fs_.Content(kJournal)->size());
}

TEST_F(RunJournalTest, ATornTailReadsAsTheEntriesBeforeIt) {
  RunJournal journal(fs_);
  WriteRun(journal);
  // A copy, as the loop below puts shorter journals in place of this one.
  const std::string whole = *fs_.Content(kJournal);
  uint64_t last_length = 0;
  size_t last_areas = 0;
  // Runs from 0 to the whole length, so even an empty journal must read without an error, and only
  // the full length may show the end.
  for (size_t cut = 0; cut <= whole.size(); ++cut) {
    fs_.AddFile(kJournal, whole.substr(0, cut));
    RunJournalContents read;
    ASSERT_EQ(ReadRunJournal(fs_, &read), kDosOk);
    // Never more than was there, and never less than before the cut grew.
    EXPECT_LE(read.whole_length, cut);
    EXPECT_GE(read.whole_length, last_length);
    EXPECT_GE(read.areas.size(), last_areas);
    last_length = read.whole_length;
    last_areas = read.areas.size();
    EXPECT_EQ(read.end == JournalEnd::kEnded, cut == whole.size()) << cut;
  }
  // A wrong byte inside an entry ends the journal there.
  std::string damaged = whole;
  // One flipped bit leaves the length as it was, so only a check of the contents can tell.
  damaged[whole.size() - 6] ^= 1;
  fs_.AddFile(kJournal, damaged);
  RunJournalContents read;
  ASSERT_EQ(ReadRunJournal(fs_, &read), kDosOk);
  EXPECT_EQ(read.end, JournalEnd::kNone);
  EXPECT_EQ(read.areas.size(), 2u);
}

TEST_F(RunJournalTest, EachStepIsSyncedBeforeTheWritesItGuards) {
  RunJournal journal(fs_);
  ASSERT_EQ(journal.Start(), kDosOk);
  ASSERT_EQ(journal.Announce({"C:\\BBS\\L\\NEW.BBS", "C:\\BBS\\L\\OLD.BBS"}), kDosOk);
  ASSERT_EQ(journal.BeginArea(0, &record_), kDosOk);
  ASSERT_EQ(journal.EndArea(0, 40, 0x1234), kDosOk);
  ASSERT_EQ(journal.BeginArea(1, nullptr), kDosOk);
  ASSERT_EQ(journal.EndArea(1, 60, 0x5678), kDosOk);
  ASSERT_EQ(journal.Finish(0), kDosOk);
  using Kind = MemoryFileSystem::Event::Kind;
  std::string steps;
  for (const auto& event : fs_.events()) {
    if (event.name != kJournal) {
      // The run's data put on the disk: FILECFG.PRO's, the list's.
      if (event.kind == Kind::kSync) steps += "D";
      continue;
    }
    steps += event.kind == Kind::kSync ? "S" : event.kind == Kind::kWrite ? "W" : "C";
  }
  // The Batch synced, taking the Start with it; the first Begin written,
  // then the first Done with the next Begin in one write; at the end the
  // run's data on the disk, then the last Done with the End, synced, and
  // only then the head's count of ends, not waited for.
  EXPECT_EQ(steps, "CWWSWWDWSW");
}

TEST_F(RunJournalTest, StepsOutOfOrderAreRefused) {
  RunJournal first(fs_);
  ASSERT_EQ(first.Start(), kDosOk);
  ASSERT_EQ(first.Announce({"C:\\BBS\\L\\NEW.BBS"}), kDosOk);
  RunJournal second(fs_);
  // The second journal is refused while the first one's file is there. As it never started, its
  // BeginArea fails as not open, not as out of order.
  EXPECT_EQ(second.Start(), kDosAccessDenied);
  EXPECT_EQ(second.BeginArea(0, &record_), kDosFileNotOpen);
  EXPECT_EQ(first.BeginArea(1, &record_), kDosAccessDenied);  // never announced
  EXPECT_EQ(first.EndArea(0, 0, 0), kDosAccessDenied);        // never begun
  ASSERT_EQ(first.BeginArea(0, &record_), kDosOk);
  EXPECT_EQ(first.EndArea(0, 0, 0), kDosOk);
  EXPECT_EQ(first.EndArea(0, 0, 0), kDosAccessDenied);
}

TEST_F(RunJournalTest, ProbedListsSayHowTheyStood) {
  fs_.AddFile("C:\\BBS\\L\\ALLZ.BBS", "\x1a\x1a\x1a");
  fs_.AddDirectory("C:\\BBS\\L\\ADIR.BBS\\");
  struct Case {
    const char* name;
    bool existed, unreadable;
    uint64_t old_length, data_end;
  };
  const Case cases[] = {
      {"C:\\BBS\\L\\NONE.BBS", false, false, 0, 0},
      {"C:\\BBS\\L\\OLD.BBS", true, false, 22, 20},
      {"C:\\BBS\\L\\ALLZ.BBS", true, false, 3, 0},
      {"C:\\BBS\\L\\ADIR.BBS", true, true, 0, 0},
  };
  for (const Case& c : cases) {
    AnnouncedList list;
    ASSERT_EQ(ProbeList(fs_, c.name, &list), kDosOk) << c.name;
    EXPECT_EQ(list.existed, c.existed) << c.name;
    EXPECT_EQ(list.unreadable, c.unreadable) << c.name;
    EXPECT_EQ(list.old_length, c.old_length) << c.name;
    EXPECT_EQ(list.data_end, c.data_end) << c.name;
  }
}

}  // namespace
}  // namespace vorn
