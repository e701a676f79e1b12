#pragma once

// The bytes of VORNRUN.JNL (datafiles/run_journal.h says what it is for),
// and its reading.
//
// The journal is a head, then entries back to back, integers little-endian:
//
//   offset size  field
//        0    8  "VORNJNL2"
//        8    1  how many End entries the journal holds, as far as they
//                are on the disk: written after each End is synced
//        9    3  0
//
//   entry:
//        0    1  kind
//        1    4  n, the payload's length
//        5    n  payload
//      5+n    4  CRC-32 of the 5+n bytes before it
//
// An entry that is cut short or whose CRC is wrong at the end of the file
// is a torn tail: what a kill or a power cut left of the last write reads
// as if it had not been written. The journal is damaged, and is never used
// to take anything back, where such an entry has whole entries after it,
// where an entry does not follow from those before it, or where it holds
// fewer End entries than its head says (it was cut short). A journal of
// the first form, "VORNJNL1" and entries from byte 8, has no head to say so.
//
//   kind       payload
//   1 Start    u64 FILECFG.PRO's length before the run
//   2 Batch    u64 FILECFG.PRO's length now, u32 first slot, u32 count, then
//              per slot: u8 flags (1 the list existed, 2 it could not be
//              written), u64 its length, u64 its data end (before a
//              trailing run of ^Z bytes, which the first write drops), u32
//              CRC-32 of the up to 64 bytes before the data end, u16 name
//              length, the list's DOS name
//   3 Begin    u32 slot, u8 1 when a record is appended, u64 its offset in
//              FILECFG.PRO, u32 CRC-32 of its 266 bytes
//   4 Done     u32 slot, u64 the list's length after, u32 CRC-32 of the
//              bytes from its old data end to there
//   5 Undo     none: an undo of the ended run has begun
//   6 End      u8 how (JournalEnd), u32 the run's status, u32 how many
//              areas, from the first, its files still hold
//   7 Run      u16 length and when it started, local time
//              ("2026-12-25 23:40:01 +0100"), u16 length and the /P
//              directory, u16 length and the /N prefix: whose run it is
//   8 Resume   as Run: a run that completes the one before it (a stopped
//              run, or one put back after a cut) goes on in its journal,
//              so that both are one import to --undo
//
// A journal is Start, Run, Batch, Begin and Done entries, then End (0, 1 or
// 3); then Resume and the completing run's entries and End, as often as a
// run is completed; after that, for an undo, Undo and End (2).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

// How a slot's list stood when its batch was announced.
struct AnnouncedList {
  std::string name;  // its DOS name
  bool existed = false;
  // It is no file the run may write (a link leading out, a device): its
  // area's open refuses it, and the journal does not touch it.
  bool unreadable = false;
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

enum class JournalEnd : uint8_t {
  kNone = 0xFF,
  kEnded = 0,      // the run came to its end
  kRecovered = 1,  // it was taken back to its whole areas
  kUndone = 2,
  kStopped = 3,  // a failure ended it early, its areas whole
};

// Whose run the journal is.
struct JournalRun {
  std::string started;  // local time, to the second; empty when not known
  std::string start_dir;
  std::string list_prefix;
};

// What the journal holds, read back.
struct RunJournalContents {
  bool present = false;  // a journal with a Start
  // Not to be used: what is wrong with it, for the words.
  bool damaged = false;
  std::string damage;
  uint64_t config_length = 0;
  std::vector<AnnouncedList> slots;
  uint32_t last_batch_first = 0;
  uint64_t last_batch_config_length = 0;
  std::vector<JournaledArea> areas;
  JournalRun run;        // the first run's
  uint32_t resumed = 0;  // how many runs completed it
  // The run's own End: kNone while it did not end.
  JournalEnd end = JournalEnd::kNone;
  uint32_t status = 0;
  uint32_t kept = 0;     // with an End: the areas the files still hold
  bool undoing = false;  // an undo began after the End
  bool undone = false;   // and ended
  uint32_t ends = 0;     // End entries read
  bool has_head = false;
  // The bytes of whole entries: where the next one goes.
  uint64_t whole_length = 0;
};

// Reads the journal in the current directory. No journal, or one that
// holds no whole Start, is !present and kDosOk; so is one the run took
// apart (damaged, with the reason).
int16_t ReadRunJournal(FileSystem& fs, RunJournalContents* contents);

// Adds an End or an Undo entry after the whole entries of the journal read
// as `contents` (cutting off a torn tail) and syncs it; after an End, the
// head's count of them too.
int16_t AppendJournalEnd(FileSystem& fs, const RunJournalContents& contents, JournalEnd end,
                         uint32_t status, uint32_t kept);
int16_t AppendJournalUndo(FileSystem& fs, const RunJournalContents& contents);

namespace journal_format {

constexpr size_t kHeadSize = 12;
constexpr size_t kEndsAt = 8;  // the head's count of End entries

enum EntryKind : uint8_t {
  kStart = 1,
  kBatch = 2,
  kBegin = 3,
  kDone = 4,
  kUndo = 5,
  kEnd = 6,
  kRun = 7,
  kResume = 8,
};

constexpr uint8_t kExisted = 1;
constexpr uint8_t kUnreadable = 2;

// The head of a new journal, its count of End entries 0.
std::string Head();
void Put(std::string* out, uint64_t value, size_t bytes);
// One entry, framed: kind, length, payload and CRC.
std::string Frame(EntryKind kind, const std::string& payload);
std::string RunPayload(const JournalRun& run);
std::string EndPayload(JournalEnd end, uint32_t status, uint32_t kept);
// Makes the head of the open journal say it holds `ends` End entries, once
// the last of them is on the disk. Not synced: a head that counts too few
// reads as whole, one that counts more than the journal holds as damaged,
// and this write never reaches the disk before the End it counts.
int16_t WriteEnds(File& journal, uint32_t ends);

}  // namespace journal_format
}  // namespace vorn
