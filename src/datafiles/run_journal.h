#pragma once

// VORNRUN.JNL, beside FILECFG.PRO: how the BBS's files stood before the last
// run and what that run wrote, so that a run that did not end (killed, power
// cut, full disk) can be taken back to a known state, and one that ended can
// be undone.
//
// The layout of its bytes is in datafiles/journal_format.h.
//
// A slot is one coming directory whose list the run may write; it becomes
// an area when the run begins it.
//
// The order of the writes: each reaches the disk before the write it guards.
//   1. Start and Run, written (not synced) before the run's first write.
//   2. Batch, synced, before any write of its slots: how every list of the
//      batch stood, and FILECFG.PRO's length. One sync for many areas; the
//      first one puts the Start on the disk too, and each one the Begin and
//      Done marks of the batches before it.
//   3. Begin, written (not synced) before the area's record and list, in
//      one write with the Done of the area before it.
//   4. Done, made after the area's list is closed, and written with the
//      next entry (the next Begin, Batch or End): an area whose Done is not
//      in the journal is one that did not end, and is put back. A run
//      ended by a signal writes it with its End, so it keeps every area it
//      told of as made; a kill may lose the last one, which the next run
//      then puts back and --skip-imported makes again.
//   5. Before End: everything the run wrote is put on the disk (fdatasync
//      of FILECFG.PRO and each list while they are few, else one syncfs of
//      each file system the run wrote on, told apart by their device
//      numbers), then End, synced. A power cut therefore never keeps an
//      End without the data it ends.
//   6. Then the head's count of ends, written, not synced: it reaches the
//      disk only after the End (whose sync returned first), so it never
//      counts an End the disk lacks; lost, it counts one End too few,
//      which reads as a whole journal still. It only makes a journal cut
//      short behind its End read as damaged, not as a run that did not
//      end, and the next run replaces the journal anyway.
// With a host that works on threads of its own (sync_ahead), the data of
// the areas that ended is put on the disk ahead, while the run goes on:
// the syncs of step 5 then find little left. Those early syncs only put
// on the disk sooner what step 5 puts there anyway, so they change no
// order above; a failure that one of them meets fails step 5, since the
// host tells a failed write-back only once.
// Against a kill at any moment a write that returned is seen by the next
// process, so the marks precede the writes they announce and are exact.
// Against a power cut: a sync puts on the disk every entry written before
// it, but the marks written since (those of the last batch) may be lost or
// torn while the disk keeps data written after them. Recovery therefore
// believes a mark only where the files agree with it, and puts back every
// list of the last batch that differs from how the batch found it, and
// every record past the last mark that names one of them, marked or not;
// what the journal cannot explain it refuses to cut.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/file_area_record.h"
#include "datafiles/journal_format.h"
#include "platform/dos/file_system.h"
#include "platform/host_process/delayed_work.h"

namespace vorn {

constexpr std::string_view kRunJournalName = "VORNRUN.JNL";
// The note of a failed write of the journal: "VORNRUN.JNL could not be
// written (5 - Access Denied)".
std::string JournalWriteFailure(int16_t error);
// How much of a list before its old data end the journal keeps a CRC of,
// to tell whether the file still starts as it did.
constexpr uint64_t kListTailChecked = 64;

// Reads [at, at + size) of `file` into *out: fewer bytes where it ends first.
int16_t ReadFileRange(File& file, uint64_t at, size_t size, std::string* out);

// How a list stands now, as Batch keeps it, into *list (its name is not
// filled in). Absent is existed false; one that is no file the run may
// write (a link leading out, a device, a directory) is unreadable. A read that fails is
// tried once more and then fails the probe: no protection of a list is
// made from a failed read.
int16_t ProbeList(FileSystem& fs, std::string_view dos_name, AnnouncedList* list);

// The journal of one run, written as the run goes. Its calls may come from
// the run's thread and, once, from the one that ends the run on a signal
// (EndBySignal): a lock keeps them apart.
class RunJournal {
 public:
  // `sync_ahead`: the data of the areas that ended is put on the disk by
  // a thread of its own while the run goes on (a host's; not for a file
  // system in memory, whose files are not shared between threads).
  explicit RunJournal(FileSystem& fs, bool sync_ahead = false) : fs_(fs), sync_ahead_(sync_ahead) {}
  ~RunJournal();

  // Before the run's first write: a new journal with FILECFG.PRO's length
  // and whose run it is. With `completing` (--skip-imported), a journal
  // of the same /P directory and /N prefix whose run stopped, or was put
  // back after a cut, goes on instead: the two runs are one import.
  // Refused with 5 while the journal there holds a run that did not end
  // (take it back first) or is damaged; the error of FILECFG.PRO's open, of
  // the journal's create or its write otherwise.
  int16_t Start(const JournalRun& run, bool completing);
  int16_t Start() { return Start(JournalRun{}, false); }
  // Whether Start went on in the journal of the run before.
  bool completes_earlier_run() const { return slot_base_ != 0 || areas_base_ != 0; }
  // Before any write of the coming slots: how each list stands, one write
  // and one sync. The slots are numbered on from the last: the first gets
  // slots_announced() as it was. A list whose probe fails is named by
  // failed_list().
  int16_t Announce(const std::vector<std::string>& list_names);
  uint32_t slots_announced() const { return slots_; }
  const std::string& failed_list() const { return failed_list_; }
  // Before an area's first write: its slot, and the record it appends to
  // FILECFG.PRO (null when it appends none). 5 for a slot not announced.
  int16_t BeginArea(uint32_t slot, const FileAreaRecord* record);
  // After the area's list is closed: its length and the CRC of what the
  // run appended to it from its old data end (ExportFile says both). 5 for
  // any slot but the one begun last, or one ended already.
  int16_t EndArea(uint32_t slot, uint64_t list_length, uint32_t appended_crc);
  // At the end of the run, whatever its status: what the run wrote is put
  // on the disk, then the journal says it ended (`stopped`: early, by a
  // failure, with no area half written).
  int16_t Finish(uint32_t status, bool stopped = false);
  // From the thread that ends the run on a signal, the host's writes
  // stopped: when no area is half written, the End. Waits for the run's own
  // call in progress at most `timeout_ms`.
  void EndBySignal(uint32_t status, int timeout_ms);
  // Whether an area was begun and has not ended: a run that stops now
  // leaves it half written.
  bool area_open() const { return begun_; }
  // Closes the journal as it stands, with no End: the run that stops here
  // is one that did not end, to be put back (PlanRecovery) at once or by
  // the next run.
  void CloseUnfinished();

 private:
  int16_t StartNew(const JournalRun& run);
  int16_t GoOn(const RunJournalContents& before, const JournalRun& run);
  // Writes `entry` at the journal's end.
  int16_t WriteEntry(const std::string& entry);
  // The data of the run on the disk, then End, then the head.
  int16_t WriteEnd(uint32_t status, JournalEnd how);
  // The files the run wrote on the disk.
  int16_t SyncWrites();
  // The ended area's list, to be put on the disk with the others.
  void KeepToSync(const std::string& list);
  // A file system not synced yet: whether `file`'s is one.
  bool NewFileSystem(File& file);
  // On the sync-ahead thread: what has ended so far, on the disk.
  void SyncAhead();

  FileSystem& fs_;
  const bool sync_ahead_;
  std::timed_mutex lock_;
  std::unique_ptr<File> file_;
  uint64_t end_ = 0;         // the journal's length
  uint32_t slot_base_ = 0;   // slots of the run it completes
  uint32_t areas_base_ = 0;  // areas that run kept
  uint32_t slots_ = 0;
  uint32_t areas_ = 0;  // areas begun
  uint32_t last_begun_ = 0;
  bool begun_ = false;  // and not ended yet
  uint32_t ends_ = 0;   // End entries the journal holds
  bool has_head_ = true;
  uint64_t next_record_ = 0;        // where the next record goes in FILECFG.PRO
  std::vector<std::string> names_;  // of the slots announced
  std::string pending_done_;        // the last Done, written with the next entry
  // What the run wrote, open for reading, to be put on the disk before the
  // End: FILECFG.PRO and each list while they are few, one by one;
  // otherwise each file system, through the journal (whose own holds
  // FILECFG.PRO as a rule) and one file of each other. Shared with the
  // sync-ahead thread, under ahead_lock_.
  std::mutex ahead_lock_;
  std::shared_ptr<File> config_;
  std::vector<std::shared_ptr<File>> lists_;
  bool one_by_one_ = true;
  std::vector<std::shared_ptr<File>> other_file_systems_;
  int16_t ahead_error_ = 0;  // the first failure of a sync ahead
  int64_t started_ns_ = 0;   // when the journal started, monotonic
  // The run's thread only.
  std::set<std::string> list_dirs_;
  std::set<uint64_t> file_systems_;
  std::string failed_list_;
  // Declared last, so destroyed first: its thread ends before what it
  // syncs goes.
  std::unique_ptr<DelayedWork> ahead_;
};

}  // namespace vorn
