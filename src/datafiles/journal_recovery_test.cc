/*
 * Runs a journalled import of three areas on an in-memory file system, keeps the events it
 * produced, and rebuilds from them the files that a kill or a power cut would leave at a chosen
 * point. Such states are loaded into a new file system, planned with PlanRecovery or PlanUndo,
 * applied with ApplyJournalPlan, and compared byte for byte with what clean runs of 0 to 3 areas
 * leave. Other tests edit the files first and expect a refusal that changes nothing. The fixture's
 * SetUp makes the clean results and the event list that the state builders index into, so both
 * exist before a test body starts.
 */
#include "datafiles/journal_recovery.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/area_config_file.h"
#include "datafiles/export_file.h"
#include "datafiles/file_area_record.h"
#include "datafiles/text_file_name.h"
#include "doubles/memory_file_system.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

using Files = std::map<std::string, std::string>;
using Event = MemoryFileSystem::Event;

constexpr char kConfig[] = "C:\\BBS\\FILECFG.PRO";
constexpr char kJournal[] = "C:\\BBS\\VORNRUN.JNL";
// The index of a list is the number of its area: AreaRecord, RunAreas and the edits in the tests
// rely on that order.
const std::vector<std::string> kLists = {"C:\\BBS\\LISTS\\A0.BBS", "C:\\BBS\\LISTS\\A1.BBS",
                                         "C:\\BBS\\LISTS\\A2.BBS"};
// Has to match the size of kLists. With batches of two, three areas give one full batch (slots 0
// and 1) and one of a single slot (2), so states occur in which the last batch is not the first.
constexpr size_t kAreas = 3;

std::string RecordBytes(const FileAreaRecord& record) {
  const auto bytes = record.Serialize();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Depends on the area number alone, so an area made again after a recovery gets the same bytes as
// in the clean run it is compared with.
FileAreaRecord AreaRecord(size_t area) {
  FileAreaRecord record;
  const std::string n = std::to_string(area);
  record.AssignArea("AREA" + n, kLists[area], "D:\\AREA" + n + "\\", AccessLevel(10),
                    GroupNumber(1));
  return record;
}

// The BBS before the run: one area already, and a list of an earlier import
// (A1) that ends in a run of ^Z bytes; A0 and A2 do not exist.
Files Initial() {
  FileAreaRecord old;
  old.AssignArea("OLD", "C:\\BBS\\LISTS\\OLD.BBS", "D:\\OLD\\", AccessLevel(5), GroupNumber(2));
  // The text of A1 is 37 bytes long and three ^Z bytes follow it. Putting A1 back therefore takes
  // both a cut and a refill, which a list without that tail would not show.
  return {{kConfig, RecordBytes(old)},
          {kLists[1], "OLD.ZIP      12  01-01-96  [00] old\r\n\x1a\x1a\x1a"}};
}

// RunJournal and AreaConfigFile are given no path, so the current directory set here is what makes
// them work on kJournal and kConfig.
std::unique_ptr<MemoryFileSystem> Load(const Files& files) {
  auto fs = std::make_unique<MemoryFileSystem>();
  fs->AddDirectory("C:\\BBS\\LISTS\\");
  fs->SetCurrentDirectory("C:\\BBS\\");
  for (const auto& [name, content] : files) fs->AddFile(name, content);
  return fs;
}

// The journal tells how a state was reached, and that differs between a clean run and a recovered
// one. Comparisons of the BBS's own files leave it out.
Files WithoutJournal(Files files) {
  files.erase(kJournal);
  return files;
}

// One run of areas [first, last) as the program makes them, journalled:
// batches of two slots, a record per area, a list of two lines (none for
// area 2 when `empty_last`).
void RunAreas(FileSystem& fs, size_t first, size_t last) {
  // The ASSERT macros return from this function only, which is why it returns void. A caller goes
  // on after a failure here, though the test is marked failed.
  RunJournal journal(fs);
  ASSERT_EQ(journal.Start(), kDosOk);
  for (size_t area = first; area < last; ++area) {
    // Slots count from the start of this run, not from area 0: a run of areas [1, 3) gives area 1
    // slot 0 and area 2 slot 1.
    const uint32_t slot = static_cast<uint32_t>(area - first);
    if (slot >= journal.slots_announced()) {
      std::vector<std::string> names;
      for (size_t next = area; next < last && names.size() < 2; ++next)
        names.push_back(kLists[next]);
      ASSERT_EQ(journal.Announce(names), kDosOk);
    }
    const FileAreaRecord record = AreaRecord(area);
    // The order matters to recovery: Begin goes into the journal before the record and the lines,
    // so whatever a kill leaves of them can be traced to a slot.
    ASSERT_EQ(journal.BeginArea(slot, &record), kDosOk);
    AreaConfigFile config(fs);
    ASSERT_EQ(config.Open(), kDosOk);
    ASSERT_EQ(config.Append(record), kDosOk);
    config.Close();
    TextFileName name;
    name.Assign(kLists[area]);
    ExportFile list(fs, name);
    // A0 and A2 take this path in a first run, while A1 is there already and gets its lines
    // appended.
    if (list.Open() == kDosFileNotFound) {
      ASSERT_EQ(list.Create(), kDosOk);
      ASSERT_EQ(list.Open(), kDosOk);
    }
    for (int line = 0; line < 2; ++line) {
      list.FIELD1.Assign("FILE" + std::to_string(area) + std::to_string(line) +
                         ".ZIP   100  02-03-97  [00] a file");
      ASSERT_EQ(list.AppendLine(), kDosOk);
    }
    ASSERT_EQ(list.Close(), kDosOk);
    // Done comes after the list is closed because it states the data end and CRC of the finished
    // list. An area without its Done counts as not whole, even if its record and list are
    // complete.
    ASSERT_EQ(journal.EndArea(slot, list.data_end(), list.appended_crc()), kDosOk);
  }
  ASSERT_EQ(journal.Finish(0), kDosOk);
}

// The files after a clean run of the first `areas` areas.
Files CleanAfter(size_t areas) {
  auto fs = Load(Initial());
  RunAreas(*fs, 0, areas);
  return WithoutJournal(fs->Files());
}

// `files` with `event` done, only the first `bytes` of a write.
void ApplyEvent(Files* files, const Event& event, size_t bytes) {
  // The lookup adds an empty entry when the name is new, which is how a created file appears; for
  // a removal the entry is erased again below. `bytes` matters to writes alone: the other kinds
  // take effect whole, even with 0.
  std::string& content = (*files)[event.name];
  switch (event.kind) {
    case Event::Kind::kWrite:
      // A write past the end first grows the file with zero bytes; one inside it overwrites in
      // place and keeps what follows.
      if (content.size() < event.offset + bytes) content.resize(event.offset + bytes, '\0');
      content.replace(event.offset, bytes, event.data, 0, bytes);
      break;
    case Event::Kind::kTruncate:
      content.resize(event.offset, '\0');
      break;
    case Event::Kind::kCreate:
      content.clear();
      break;
    case Event::Kind::kRemove:
      files->erase(event.name);
      break;
    case Event::Kind::kSync:
      break;
  }
}

Files Replay(Files files, const std::vector<Event>& events, size_t count) {
  for (size_t i = 0; i < count; ++i) ApplyEvent(&files, events[i], events[i].data.size());
  return files;
}

// Puts the BBS back as the next run would; the plan's verdict.
JournalPlan::Verdict Recover(MemoryFileSystem& fs) {
  // A refusal is a failure here, so this suits states left by a kill or a power cut. Tests that
  // expect a refusal call the planner themselves.
  JournalPlan plan;
  EXPECT_EQ(PlanRecovery(fs, &plan), kDosOk);
  EXPECT_NE(plan.verdict, JournalPlan::Verdict::kRefused) << testing::PrintToString(plan.lines);
  EXPECT_EQ(ApplyJournalPlan(fs, plan), kDosOk);
  return plan.verdict;
}

// How many areas of the run a state holds, by FILECFG.PRO's records.
size_t AreasIn(const Files& files) {
  // With one old record of 266 bytes, a file of 798 bytes gives (798 - 266) / 266 = 2 areas. A
  // file shorter than the old one wraps around to a huge count, which RecoversExactly catches
  // before it uses the count as an index.
  return (files.at(kConfig).size() - Initial().at(kConfig).size()) / kFileAreaRecordSize;
}

class JournalRecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    // clean_[n] holds the files after n areas, so clean_[0] is the BBS before the run and
    // clean_[kAreas] the finished import.
    for (size_t areas = 0; areas <= kAreas; ++areas) clean_.push_back(CleanAfter(areas));
    auto fs = Load(Initial());
    RunAreas(*fs, 0, kAreas);
    events_ = fs->events();
  }

  // Recovery of `killed` gives the files of a clean run of some areas, and
  // doing the rest then gives those of one clean run. Returns how many.
  size_t RecoversExactly(const Files& killed, const std::string& where) {
    auto fs = Load(killed);
    Recover(*fs);
    const Files recovered = WithoutJournal(fs->Files());
    const size_t areas = AreasIn(recovered);
    EXPECT_LE(areas, kAreas) << where;
    // EXPECT_LE does not stop the test, so this return keeps clean_[areas] within its four
    // entries.
    if (areas > kAreas) return areas;
    EXPECT_EQ(recovered, clean_[areas]) << where;
    // A second plan must find nothing to do, which shows that applying the first one also closed
    // the journal.
    JournalPlan again;
    EXPECT_EQ(PlanRecovery(*fs, &again), kDosOk);
    EXPECT_EQ(again.verdict, JournalPlan::Verdict::kNothing) << where;
    // Does the remaining areas as a new run with its own slots. When all three are there already,
    // this is a run without areas.
    RunAreas(*fs, areas, kAreas);
    EXPECT_EQ(WithoutJournal(fs->Files()), clean_[kAreas]) << where;
    return areas;
  }

  // The state a kill leaves just after events_[index] wrote `bytes`.
  Files KilledAt(size_t index, size_t bytes) const {
    Files files = Replay(Initial(), events_, index);
    ApplyEvent(&files, events_[index], bytes);
    return files;
  }

  // The data as after events_[0, count), the journal only as its last sync
  // before them left it.
  Files PowerCutAfter(size_t count) const {
    Files files = Replay(Initial(), events_, count);
    // Counts the events up to and including the last journal sync, 0 if there was none. If that
    // sync is event 8 and `count` is 12, the journal is rebuilt from its events among 0 to 8,
    // while the data files keep all twelve.
    size_t synced = 0;
    for (size_t i = 0; i < count; ++i) {
      if (events_[i].kind == Event::Kind::kSync && events_[i].name == kJournal) synced = i + 1;
    }
    std::vector<Event> journal_events;
    for (size_t i = 0; i < synced; ++i) {
      if (events_[i].name == kJournal) journal_events.push_back(events_[i]);
    }
    const Files journal = Replay({}, journal_events, journal_events.size());
    files.erase(kJournal);
    // Without a sync the journal may not exist at all. The file is then left out rather than added
    // empty, since an absent journal means there is nothing to recover.
    if (journal.count(kJournal) != 0) files[kJournal] = journal.at(kJournal);
    return files;
  }

  // The area whose writes events_[0, count) last made, 0 before any.
  size_t AreaWriting(size_t count) const {
    size_t area = 0;
    size_t records = 0;
    for (size_t i = 0; i < count; ++i) {
      const Event& event = events_[i];
      // Each write to FILECFG.PRO counts as one record. The post-increment gives the area's
      // number: the first write yields 0, the second 1.
      if (event.kind == Event::Kind::kWrite && event.name == kConfig) area = records++;
    }
    return area;
  }

  std::vector<Files> clean_;
  std::vector<Event> events_;
};

TEST_F(JournalRecoveryTest, AKillAtAnyMomentIsPutBackBeforeTheUnfinishedArea) {
  size_t last = 0;
  for (size_t index = 0; index < events_.size(); ++index) {
    const Event& event = events_[index];
    // The whole event comes first, so `last` is already updated when the torn variants of the same
    // event are tried.
    std::vector<size_t> cuts = {event.data.size()};
    if (event.kind == Event::Kind::kWrite) {
      // The journal torn at every byte; the data writes part-way too.
      if (event.name == kJournal) {
        for (size_t bytes = 0; bytes < event.data.size(); ++bytes) cuts.push_back(bytes);
      } else {
        cuts.insert(cuts.end(), {0, 1, event.data.size() / 2, event.data.size() - 1});
      }
    }
    for (size_t bytes : cuts) {
      const std::string where =
          "kill at event " + std::to_string(index) + ", " + std::to_string(bytes) + " bytes of it";
      const size_t areas = RecoversExactly(KilledAt(index, bytes), where);
      // Back to before the area being written, or just after it when only
      // its Done was still to come.
      const size_t writing = AreaWriting(index + 1);
      // Once the record of area 1 is being written, for example, one area survives, or two if the
      // lists and journal show area 1 complete.
      EXPECT_GE(areas, writing) << where;
      EXPECT_LE(areas, writing + 1) << where;
      // Progress is compared between whole events only: a torn write may leave fewer areas than
      // the completed event just tried.
      if (bytes == event.data.size()) {
        EXPECT_GE(areas, last) << where;
        last = areas;
      }
    }
  }
  EXPECT_EQ(last, kAreas);
}

TEST_F(JournalRecoveryTest, APowerCutThatKeptTheDataButNotTheLastMarks) {
  for (size_t count = 0; count <= events_.size(); ++count) {
    // The number of areas is not checked: losing an unsynced Done takes back an area whose data is
    // complete, so the bounds of the kill test do not apply.
    RecoversExactly(PowerCutAfter(count), "power cut after event " + std::to_string(count));
  }
}

TEST_F(JournalRecoveryTest, RecoveryKilledAtAnyMomentEndsTheSameWhenRunAgain) {
  // After kills, and after power cuts, where records past the marks are all
  // that tells which lists go back.
  std::vector<Files> states;
  for (size_t index : {size_t{10}, events_.size() / 2, events_.size() - 3}) {
    states.push_back(KilledAt(index, events_[index].data.size() / 2));
  }
  for (size_t count = 0; count <= events_.size(); ++count) states.push_back(PowerCutAfter(count));
  for (size_t index = 0; index < states.size(); ++index) {
    const Files& killed = states[index];
    auto fs = Load(killed);
    Recover(*fs);
    // The result of an undisturbed recovery is the yardstick: every interrupted one, when run
    // again, has to end with these same files.
    const Files once = WithoutJournal(fs->Files());
    const std::vector<Event> recovery = fs->events();
    for (size_t count = 0; count < recovery.size(); ++count) {
      for (size_t bytes : {size_t{0}, recovery[count].data.size() / 2}) {
        // Replays the first `count` events of the recovery on the killed state, then part of the
        // next one. With a list already cut and FILECFG.PRO not yet, the records still there lead
        // the second plan to the same slots.
        Files partly = Replay(killed, recovery, count);
        ApplyEvent(&partly, recovery[count], bytes);
        auto again = Load(partly);
        Recover(*again);
        EXPECT_EQ(WithoutJournal(again->Files()), once)
            << "state " << index << ", recovery killed at " << count << "+" << bytes;
      }
    }
  }
}

// The files edited since the kill: nothing is cut, and the plan says why.
TEST_F(JournalRecoveryTest, FilesEditedSinceTheKillAreLeftAlone) {
  // Killed while area 1's list was being written: area 0 is whole.
  size_t list1 = 0;
  while (!(events_[list1].kind == Event::Kind::kWrite && events_[list1].name == kLists[1])) ++list1;
  const Files killed = KilledAt(list1, events_[list1].data.size() / 2);
  // Where area 1's record starts: 266 + 266 = 532. The edits use it both ways: record1 + 3 lies in
  // the unfinished area's record, record1 - 9 = 523 in that of whole area 0.
  const size_t record1 = Initial().at(kConfig).size() + kFileAreaRecordSize;

  struct Case {
    const char* what;
    void (*edit)(Files*, size_t record1);
  };
  // The cases meet different checks. The added record lies past both marked ones, and with slots 0
  // and 1 used up no announced list is left for it to name. The 100-byte FILECFG.PRO is too short
  // for area 0's record, so no area counts as whole, and it is also below the 266 bytes from
  // before the run.
  const Case cases[] = {
      {"a record added after the run's",
       [](Files* f, size_t) { (*f)[kConfig] += std::string(kFileAreaRecordSize, 'Z'); }},
      {"the unfinished area's record changed",
       [](Files* f, size_t r) { (*f)[kConfig][r + 3] ^= 1; }},
      {"a whole area's record changed", [](Files* f, size_t r) { (*f)[kConfig][r - 9] ^= 1; }},
      {"the unfinished area's list cut short of its old lines",
       [](Files* f, size_t) { (*f)[kLists[1]].resize(5); }},
      {"the unfinished area's old lines changed",
       [](Files* f, size_t) { (*f)[kLists[1]][2] = 'X'; }},
      {"a whole area's lines changed", [](Files* f, size_t) { (*f)[kLists[0]][1] = 'X'; }},
      {"a list that existed is gone", [](Files* f, size_t) { f->erase(kLists[1]); }},
      {"FILECFG.PRO shorter than before the run",
       [](Files* f, size_t) { (*f)[kConfig] = std::string(100, 'R'); }},
  };
  for (const Case& c : cases) {
    Files edited = killed;
    c.edit(&edited, record1);
    auto fs = Load(edited);
    JournalPlan plan;
    ASSERT_EQ(PlanRecovery(*fs, &plan), kDosOk);
    EXPECT_EQ(plan.verdict, JournalPlan::Verdict::kRefused) << c.what;
    EXPECT_FALSE(plan.lines.empty()) << c.what;
    // Applying a refused plan succeeds and does nothing. The comparison after it includes the
    // journal, so not even an entry there may be added.
    EXPECT_EQ(ApplyJournalPlan(*fs, plan), kDosOk);
    EXPECT_EQ(fs->Files(), edited) << c.what;
  }
}

TEST_F(JournalRecoveryTest, LinesTheBbsAddedToAWholeAreaStay) {
  size_t list1 = 0;
  while (!(events_[list1].kind == Event::Kind::kWrite && events_[list1].name == kLists[1])) ++list1;
  Files edited = KilledAt(list1, events_[list1].data.size() / 2);
  edited[kLists[0]] += "NEW.ZIP  uploaded since\r\n";
  auto fs = Load(edited);
  EXPECT_EQ(Recover(*fs), JournalPlan::Verdict::kTakeBack);
  // Area 1 is taken back and area 0 stays: lines after the run's own do not make a list count as
  // changed in a recovery, unlike in an undo.
  Files expected = clean_[1];
  expected[kLists[0]] += "NEW.ZIP  uploaded since\r\n";
  EXPECT_EQ(WithoutJournal(fs->Files()), expected);
}

TEST_F(JournalRecoveryTest, UndoTakesTheLastRunBackExactly) {
  // After a whole run, and after one that was killed and put back.
  size_t list2 = 0;
  while (!(events_[list2].kind == Event::Kind::kWrite && events_[list2].name == kLists[2])) ++list2;
  // Keeps the journal, unlike most results here, because PlanUndo needs its record of which areas
  // the recovery kept. The kill falls in area 2's list, so two areas remain to undo.
  const Files recovered = [&] {
    auto fs = Load(KilledAt(list2, 10));
    Recover(*fs);
    return fs->Files();
  }();
  ASSERT_EQ(WithoutJournal(recovered), clean_[2]);
  for (const Files& start : {Replay(Initial(), events_, events_.size()), recovered}) {
    auto fs = Load(start);
    JournalPlan plan;
    ASSERT_EQ(PlanUndo(*fs, &plan), kDosOk);
    ASSERT_EQ(plan.verdict, JournalPlan::Verdict::kTakeBack) << testing::PrintToString(plan.lines);
    // The plan alone changes nothing: it is what --dry-run --undo shows.
    EXPECT_EQ(fs->Files(), start);
    ASSERT_EQ(ApplyJournalPlan(*fs, plan), kDosOk);
    EXPECT_EQ(WithoutJournal(fs->Files()), clean_[0]);
    JournalPlan again;
    ASSERT_EQ(PlanUndo(*fs, &again), kDosOk);
    EXPECT_EQ(again.verdict, JournalPlan::Verdict::kNothing);
  }
}

TEST_F(JournalRecoveryTest, ThePlanOfAnUndoNamesWhatItTakesBack) {
  auto fs = Load(Replay(Initial(), events_, events_.size()));
  JournalPlan plan;
  ASSERT_EQ(PlanUndo(*fs, &plan), kDosOk);
  const std::string said = testing::PrintToString(plan.lines);
  // Four records of 266 bytes make 1064, and the cut leaves the one from before the run. A0 is
  // removed because the run made it; A1 existed, so it is cut and gets its ^Z bytes back.
  EXPECT_NE(said.find("FILECFG.PRO: cut from 1064 bytes to 266 bytes"), std::string::npos) << said;
  EXPECT_NE(said.find("A0.BBS: removed"), std::string::npos) << said;
  EXPECT_NE(said.find("A1.BBS: cut from"), std::string::npos) << said;
  EXPECT_NE(said.find("^Z"), std::string::npos) << said;
}

TEST_F(JournalRecoveryTest, UndoRefusesWhenTheFilesNoLongerEndWithTheRun) {
  const Files ran = Replay(Initial(), events_, events_.size());
  struct Case {
    const char* what;
    void (*edit)(Files*);
  };
  // An undo asks for more than a recovery: FILECFG.PRO must end exactly at the run's last record
  // and each list with the run's lines. A missing A0 looks as it did before the run, but that is
  // accepted only while resuming an undo. Byte 50 of A1 lies past its 37 old bytes of text, so it
  // falls in the run's lines.
  const Case cases[] = {
      {"a record added since", [](Files* f) { (*f)[kConfig] += std::string(266, 'Z'); }},
      {"the run's last record changed", [](Files* f) { (*f)[kConfig].back() ^= 1; }},
      {"a line added to a list", [](Files* f) { (*f)[kLists[2]] += "NEW.ZIP\r\n"; }},
      {"a list the run made is gone", [](Files* f) { f->erase(kLists[0]); }},
      {"a list's lines changed", [](Files* f) { (*f)[kLists[1]][50] ^= 1; }},
  };
  for (const Case& c : cases) {
    Files edited = ran;
    c.edit(&edited);
    auto fs = Load(edited);
    JournalPlan plan;
    ASSERT_EQ(PlanUndo(*fs, &plan), kDosOk);
    EXPECT_EQ(plan.verdict, JournalPlan::Verdict::kRefused) << c.what;
    EXPECT_EQ(ApplyJournalPlan(*fs, plan), kDosOk);
    EXPECT_EQ(fs->Files(), edited) << c.what;
  }
}

TEST_F(JournalRecoveryTest, AnUndoKilledAtAnyMomentIsFinishedByTheNextRun) {
  const Files ran = Replay(Initial(), events_, events_.size());
  auto fs = Load(ran);
  JournalPlan plan;
  ASSERT_EQ(PlanUndo(*fs, &plan), kDosOk);
  ASSERT_EQ(ApplyJournalPlan(*fs, plan), kDosOk);
  const std::vector<Event> undo = fs->events();
  for (size_t count = 0; count < undo.size(); ++count) {
    for (size_t bytes : {size_t{0}, undo[count].data.size() / 2}) {
      Files partly = Replay(ran, undo, count);
      ApplyEvent(&partly, undo[count], bytes);
      auto again = Load(partly);
      JournalPlan recovery;
      // PlanRecovery, not PlanUndo, finishes the undo: the Undo entry in the journal tells it that
      // one began, and files already put back are then accepted.
      ASSERT_EQ(PlanRecovery(*again, &recovery), kDosOk);
      ASSERT_NE(recovery.verdict, JournalPlan::Verdict::kRefused)
          << count << ": " << testing::PrintToString(recovery.lines);
      ASSERT_EQ(ApplyJournalPlan(*again, recovery), kDosOk);
      const Files after = WithoutJournal(again->Files());
      // Killed before its Undo entry the undo never began; else it is done.
      EXPECT_TRUE(after == clean_[0] || after == clean_[kAreas]) << count << "+" << bytes;
      // A plan that takes something back must have found the Undo entry, so ending with the full
      // import would be wrong here. With nothing to do, the undo had either not begun or was
      // already complete.
      if (recovery.verdict == JournalPlan::Verdict::kTakeBack) {
        EXPECT_EQ(after, clean_[0]);
      }
    }
  }
}

TEST_F(JournalRecoveryTest, UndoWaitsForAnUnfinishedRunToBePutBack) {
  // Half-way through the events the journal has no End yet, and PlanUndo refuses on that before it
  // looks at the lists or FILECFG.PRO.
  auto fs = Load(KilledAt(events_.size() / 2, 0));
  JournalPlan plan;
  ASSERT_EQ(PlanUndo(*fs, &plan), kDosOk);
  EXPECT_EQ(plan.verdict, JournalPlan::Verdict::kRefused);
}

}  // namespace
}  // namespace vorn
