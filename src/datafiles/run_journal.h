#pragma once

// VORNRUN.JNL, beside FILECFG.PRO: how the BBS's files stood before the last
// run and what that run wrote, so that a run that did not end (killed, power
// cut, full disk) can be taken back to a known state, and one that ended can
// be undone.
//
// The journal is 8 bytes "VORNJNL1", then entries back to back, integers
// little-endian:
//
//   offset size  field
//        0    1  kind
//        1    4  n, the payload's length
//        5    n  payload
//      5+n    4  CRC-32 of the 5+n bytes before it
//
// An entry that is cut short or whose CRC is wrong ends the journal: what a
// kill left of the last write of it reads as if it had not been written.
//
//   kind       payload
//   1 Start    u64 FILECFG.PRO's length before the run
//   2 Batch    u64 FILECFG.PRO's length now, u32 first slot, u32 count, then
//              per slot: u8 flags (1 the list existed, 2 it could not be
//              read), u64 its length, u64 its data end (before a trailing
//              run of ^Z bytes, which the first write drops), u32 CRC-32 of
//              the up to 64 bytes before the data end, u16 name length, the
//              list's DOS name
//   3 Begin    u32 slot, u8 1 when a record is appended, u64 its offset in
//              FILECFG.PRO, u32 CRC-32 of its 266 bytes
//   4 Done     u32 slot, u64 the list's length after, u32 CRC-32 of the
//              bytes from its old data end to there
//   5 Undo     none: an undo of the ended run has begun
//   6 End      u8 how (0 the run ended, 1 it was taken back to its whole
//              areas, 2 it was undone), u32 the run's status, u32 how many
//              areas, from the first, its files still hold
//
// A journal is Start, Batch, Begin and Done entries, then End (0 or 1);
// after that, for an undo, Undo and End (2).
//
// A slot is one coming directory whose list the run may write; it becomes
// an area when the run begins it.
//
// The order of the writes: each reaches the disk before the write it guards.
//   1. Start, written (not synced) before the run's first write.
//   2. Batch, synced, before any write of its slots: how every list of the
//      batch stood, and FILECFG.PRO's length. One sync for many areas; the
//      first one puts the Start on the disk too.
//   3. Begin, written (not synced) before the area's record and list.
//   4. Done, written after the area's list is closed; it waits for the next
//      Begin, Batch or End and goes out in one write with it, so an area
//      costs the journal one write. An area whose Done was not yet written
//      is one that did not end.
//   5. End, written (not synced) when the run ends, whatever its status.
// Against a kill at any moment a write that returned is seen by the next
// process, so the marks precede the writes they announce and are exact.
// Against a power cut: a sync puts on the disk every entry written before
// it, but the marks written since may be lost or torn while the disk keeps
// data written after them. Recovery therefore believes a mark only where the
// files agree with it, takes records past its last mark back only where they
// name the lists of the last batch, and never cuts what the journal cannot
// explain. A power cut soon after the run ended is one of these: the End,
// as the run's data, is the host's to write out, and where it was lost the
// files are checked as after a cut run. Not covered: a list written while
// its record did not reach the disk; an End that reached the disk before
// the data it ends (the data is not synced: as any program's writes, it is
// the host's to keep); a removed list's name, which reaches the disk with
// its directory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_area_record.h"
#include "platform/dos/file_system.h"

namespace vorn {

constexpr std::string_view kRunJournalName = "VORNRUN.JNL";
// The note of a failed write of the journal: "VORNRUN.JNL could not be
// written (5 - Access Denied)".
std::string JournalWriteFailure(int16_t error);
// How much of a list before its old data end the journal keeps a CRC of,
// to tell whether the file still starts as it did.
constexpr uint64_t kListTailChecked = 64;

// How a slot's list stood when its batch was announced.
struct AnnouncedList {
  std::string name;  // its DOS name
  bool existed = false;
  bool unreadable = false;  // it could not be read: the journal does not touch it
  uint64_t old_length = 0;
  uint64_t data_end = 0;
  uint32_t tail_crc = 0;  // of [data_end - up to kListTailChecked, data_end)
};

// One area the run began, in the order it began them.
struct JournaledArea {
  uint32_t slot = 0;
  bool has_record = false;
  uint64_t record_offset = 0;
  uint32_t record_crc = 0;
  bool done = false;
  uint64_t list_length = 0;  // when done
  uint32_t appended_crc = 0;
};

enum class JournalEnd : uint8_t { kNone = 0xFF, kEnded = 0, kRecovered = 1, kUndone = 2 };

// What the journal holds, read back.
struct RunJournalContents {
  bool present = false;  // a journal with a Start
  uint64_t config_length = 0;
  std::vector<AnnouncedList> slots;
  uint32_t last_batch_first = 0;
  uint64_t last_batch_config_length = 0;
  std::vector<JournaledArea> areas;
  // The run's own End: kNone while it did not end.
  JournalEnd end = JournalEnd::kNone;
  uint32_t status = 0;
  uint32_t kept = 0;     // with an End: the areas the files still hold
  bool undoing = false;  // an undo began after the End
  bool undone = false;   // and ended
  // The bytes of whole entries: where the next one goes.
  uint64_t whole_length = 0;
};

// Reads the journal in the current directory. No journal, or one that
// holds no whole Start, is !present and kDosOk.
int16_t ReadRunJournal(FileSystem& fs, RunJournalContents* contents);

// Adds an End or an Undo entry after the whole entries of the
// journal read as `contents` (cutting off a torn tail) and syncs it.
int16_t AppendJournalEnd(FileSystem& fs, const RunJournalContents& contents, JournalEnd end,
                         uint32_t status, uint32_t kept);
int16_t AppendJournalUndo(FileSystem& fs, const RunJournalContents& contents);

// Reads [at, at + size) of `file` into *out: fewer bytes where it ends first.
int16_t ReadFileRange(File& file, uint64_t at, size_t size, std::string* out);

// How a list stands now, as Batch keeps it; its name is not filled in.
// Absent is existed false; a list that cannot be read is unreadable.
AnnouncedList ProbeList(FileSystem& fs, std::string_view dos_name);

// The journal of one run, written as the run goes.
class RunJournal {
 public:
  explicit RunJournal(FileSystem& fs) : fs_(fs) {}

  // Before the run's first write: a new journal with FILECFG.PRO's length.
  // Refused with 5 while the journal there holds a run that did not end
  // (take it back first); the error of FILECFG.PRO's open, of the
  // journal's create or its write otherwise.
  int16_t Start();
  // Before any write of the coming slots: how each list stands, one write
  // and one sync. The slots are numbered on from the last: the first gets
  // slots_announced() as it was.
  int16_t Announce(const std::vector<std::string>& list_names);
  uint32_t slots_announced() const { return slots_; }
  // Before an area's first write: its slot, and the record it appends to
  // FILECFG.PRO (null when it appends none). 5 for a slot not announced.
  int16_t BeginArea(uint32_t slot, const FileAreaRecord* record);
  // After the area's list is closed: its length and the CRC of what the
  // run appended to it from its old data end (ExportFile says both). 5 for
  // any slot but the one begun last, or one ended already.
  int16_t EndArea(uint32_t slot, uint64_t list_length, uint32_t appended_crc);
  // At the end of the run, whatever its status: the journal says it ended.
  int16_t Finish(uint32_t status);
  // Whether an area was begun and has not ended: a run that stops now
  // leaves it half written.
  bool area_open() const { return begun_; }
  // Closes the journal as it stands, with no End: the run that stops here
  // is one that did not end, to be put back (PlanRecovery) at once or by
  // the next run.
  void CloseUnfinished() { file_.reset(); }

 private:
  // Writes what is pending and then `entry` in one write.
  int16_t WriteEntry(std::string entry);

  FileSystem& fs_;
  std::unique_ptr<File> file_;
  uint64_t end_ = 0;     // the journal's length
  std::string pending_;  // a Done not yet written
  uint32_t slots_ = 0;
  uint32_t areas_ = 0;  // areas begun
  uint32_t last_begun_ = 0;
  bool begun_ = false;        // and not ended yet
  uint64_t next_record_ = 0;  // where the next record goes in FILECFG.PRO
};

}  // namespace vorn
