#include "datafiles/run_journal.h"

#include <algorithm>
#include <chrono>

#include "datafiles/area_config_file.h"
#include "datafiles/file_error_state.h"
#include "datafiles/text_file.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/host_files/host_file.h"
#include "platform/host_process/thread_clock.h"

namespace vorn {

using namespace journal_format;

namespace {

// Up to so many lists a run's writes are put on the disk one file at a time
// (fdatasync); past them, by their file systems (syncfs), which costs the
// same for any number of files but takes whatever else waits there along.
constexpr size_t kSyncedOneByOne = 16;

// How long after an area ends its data is put on the disk ahead: areas
// that end meanwhile go with it. At least so long, and half the run's time
// so far: each sync commits the file system's log, which the run's own
// creates and writes then wait on, so syncs close together slow a long
// run more than they spare its last sync; spaced so, a run has a few
// dozen at most, and the last sync finds at most a third of the data left.
constexpr std::chrono::milliseconds kSyncAheadDelay{20};

std::chrono::milliseconds SyncAheadDelay(int64_t started_ns) {
  const std::chrono::milliseconds half_run((MonotonicNs() - started_ns) / 2'000'000);
  return std::max(kSyncAheadDelay, half_run);
}

// The directory part of a DOS name, with its backslash; empty for none.
std::string DirectoryOf(std::string_view name) {
  const size_t split = name.find_last_of("\\:");
  return split == std::string_view::npos ? std::string() : std::string(name.substr(0, split + 1));
}

// The data end of an open list (before a trailing run of ^Z bytes, as the
// list's writer finds it) and the CRC of the bytes before it.
int16_t ProbeOpenList(File& file, AnnouncedList* list) {
  if (int16_t error = file.Size(&list->old_length); error != kDosOk) return error;
  std::string block;
  uint64_t end = list->old_length;
  while (end > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(4096, end));
    if (int16_t error = ReadFileRange(file, end - step, step, &block); error != kDosOk) {
      return error;
    }
    if (block.size() != step) return kDosAccessDenied;  // shorter than its size
    size_t keep = block.size();
    while (keep > 0 && block[keep - 1] == kCtrlZ) --keep;
    end -= step - keep;
    if (keep > 0) break;
  }
  list->data_end = end;
  const uint64_t from = end - std::min(end, kListTailChecked);
  if (int16_t error = ReadFileRange(file, from, static_cast<size_t>(end - from), &block);
      error != kDosOk) {
    return error;
  }
  if (block.size() != end - from) return kDosAccessDenied;
  list->tail_crc = Crc32Of(block);
  return kDosOk;
}

int16_t ProbeOnce(FileSystem& fs, std::string_view dos_name, AnnouncedList* list) {
  *list = AnnouncedList{};
  std::unique_ptr<File> file;
  const int16_t error = fs.Open(dos_name, OpenMode::kReadBbs, &file);
  if (error == kDosFileNotFound) return kDosOk;
  list->existed = true;
  // Refused with no fault of the host's: no file the BBS's files may hold
  // (a directory, a device, a link leading out), which its area's open
  // refuses too.
  if (error == kDosAccessDenied && fs.host_error() == 0) {
    list->unreadable = true;
    return kDosOk;
  }
  if (error != kDosOk) return error;
  return ProbeOpenList(*file, list);
}

}  // namespace

// One Read may give fewer bytes than asked, so the loop goes on until the range is full or a read
// returns nothing. A short range is still kDosOk: callers that need all of it must compare
// out->size().
int16_t ReadFileRange(File& file, uint64_t at, size_t size, std::string* out) {
  out->resize(size);
  if (int16_t error = file.Seek(at); error != kDosOk) return error;
  size_t got = 0;
  while (got < size) {
    size_t count = 0;
    if (int16_t error = file.Read(out->data() + got, size - got, &count); error != kDosOk) {
      return error;
    }
    if (count == 0) break;
    got += count;
  }
  out->resize(got);
  return kDosOk;
}

int16_t ProbeList(FileSystem& fs, std::string_view dos_name, AnnouncedList* list) {
  // A passing fault (a network mount's EIO) is met once more; the host's
  // own reads retry a signal's interruption themselves.
  if (ProbeOnce(fs, dos_name, list) == kDosOk) return kDosOk;
  return ProbeOnce(fs, dos_name, list);
}

std::string JournalWriteFailure(int16_t error) {
  return std::string(kRunJournalName) + " could not be written (" + DosErrorReason(error) + ")";
}

RunJournal::~RunJournal() = default;

int16_t RunJournal::Start(const JournalRun& run, bool completing) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  RunJournalContents before;
  if (int16_t error = ReadRunJournal(fs_, &before); error != kDosOk) return error;
  if (before.damaged ||
      (before.present && (before.end == JournalEnd::kNone || (before.undoing && !before.undone)))) {
    return kDosAccessDenied;
  }
  std::unique_ptr<File> config;
  if (int16_t error = fs_.Open(AreaConfigFile::kName, OpenMode::kReadBbs, &config);
      error != kDosOk) {
    return error;
  }
  if (int16_t error = config->Size(&next_record_); error != kDosOk) return error;
  config_ = std::move(config);
  begun_ = false;
  pending_done_.clear();
  lists_.clear();
  one_by_one_ = true;
  list_dirs_.clear();
  other_file_systems_.clear();
  file_systems_.clear();
  ahead_error_ = kDosOk;
  const bool goes_on =
      completing && before.present && !before.undoing &&
      (before.end == JournalEnd::kStopped || before.end == JournalEnd::kRecovered) &&
      before.run.start_dir == run.start_dir && before.run.list_prefix == run.list_prefix;
  // Not synced on its own: the run's first write waits for the first
  // Batch, whose sync puts the Start (or the Resume) on the disk with it.
  const int16_t error = goes_on ? GoOn(before, run) : StartNew(run);
  if (error != kDosOk) return error;
  // The journal's file system is synced through the journal itself; a
  // FILECFG.PRO that leads to another one (a link within the drive) is
  // synced on its own.
  (void)NewFileSystem(*file_);
  if (NewFileSystem(*config_)) other_file_systems_.push_back(config_);
  started_ns_ = MonotonicNs();
  if (sync_ahead_) ahead_ = std::make_unique<DelayedWork>("vorn-sync", [this] { SyncAhead(); });
  return kDosOk;
}

int16_t RunJournal::StartNew(const JournalRun& run) {
  // Removed first (the removal synced to its directory), so the new journal
  // is a file of its own: a link of that name is never followed, nor what
  // it leads to cut.
  if (int16_t error = fs_.Remove(kRunJournalName); error != kDosOk && error != kDosFileNotFound) {
    return error;
  }
  if (int16_t error = fs_.Create(kRunJournalName); error != kDosOk) return error;
  if (int16_t error = fs_.Open(kRunJournalName, OpenMode::kReadWriteDenyWrite, &file_);
      error != kDosOk) {
    return error;
  }
  end_ = 0;
  slot_base_ = slots_ = 0;
  areas_base_ = areas_ = 0;
  ends_ = 0;
  has_head_ = true;
  std::string payload;
  Put(&payload, next_record_, 8);
  return WriteEntry(Head() + Frame(kStart, payload) + Frame(kRun, RunPayload(run)));
}

int16_t RunJournal::GoOn(const RunJournalContents& before, const JournalRun& run) {
  if (int16_t error = fs_.Open(kRunJournalName, OpenMode::kReadWriteDenyWrite, &file_);
      error != kDosOk) {
    return error;
  }
  // A torn tail would hide what follows it.
  if (int16_t error = file_->Truncate(before.whole_length); error != kDosOk) return error;
  end_ = before.whole_length;
  slot_base_ = static_cast<uint32_t>(before.slots.size());
  slots_ = 0;
  areas_base_ = static_cast<uint32_t>(std::min<size_t>(before.kept, before.areas.size()));
  areas_ = 0;
  ends_ = before.ends;
  has_head_ = before.has_head;
  return WriteEntry(Frame(kResume, RunPayload(run)));
}

int16_t RunJournal::Announce(const std::vector<std::string>& list_names) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  if (!file_) return kDosFileNotOpen;
  failed_list_.clear();
  std::string payload;
  Put(&payload, next_record_, 8);
  Put(&payload, slot_base_ + slots_, 4);
  Put(&payload, list_names.size(), 4);
  for (const std::string& name : list_names) {
    AnnouncedList list;
    if (int16_t error = ProbeList(fs_, name, &list); error != kDosOk) {
      failed_list_ = name;
      return error;
    }
    Put(&payload, (list.existed ? kExisted : 0) | (list.unreadable ? kUnreadable : 0), 1);
    Put(&payload, list.old_length, 8);
    Put(&payload, list.data_end, 8);
    Put(&payload, list.tail_crc, 4);
    Put(&payload, name.size(), 2);
    payload.append(name);
  }
  // The Done of the area before goes with it, and is synced with it.
  if (int16_t error = WriteEntry(pending_done_ + Frame(kBatch, payload)); error != kDosOk) {
    return error;
  }
  pending_done_.clear();
  // No write of the batch's slots goes out before this sync returns.
  if (int16_t error = file_->Sync(); error != kDosOk) return error;
  slots_ += static_cast<uint32_t>(list_names.size());
  names_.insert(names_.end(), list_names.begin(), list_names.end());
  return kDosOk;
}

int16_t RunJournal::BeginArea(uint32_t slot, const FileAreaRecord* record) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  if (!file_) return kDosFileNotOpen;
  if (slot >= slots_) return kDosAccessDenied;
  std::string payload;
  Put(&payload, slot_base_ + slot, 4);
  Put(&payload, record != nullptr ? 1 : 0, 1);
  Put(&payload, record != nullptr ? next_record_ : 0, 8);
  uint32_t crc = 0;
  if (record != nullptr) {
    const auto bytes = record->Serialize();
    crc = Crc32Of(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  Put(&payload, crc, 4);
  // Written, not synced: against a kill it is there before the record is;
  // against a power cut the batch's sync has the lists' old state. The
  // area before ended before this one begins: its Done goes first, in the
  // same write.
  if (int16_t error = WriteEntry(pending_done_ + Frame(kBegin, payload)); error != kDosOk) {
    return error;
  }
  pending_done_.clear();
  if (record != nullptr) next_record_ += kFileAreaRecordSize;
  ++areas_;
  last_begun_ = slot;
  begun_ = true;
  return kDosOk;
}

int16_t RunJournal::EndArea(uint32_t slot, uint64_t list_length, uint32_t appended_crc) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  if (!file_) return kDosFileNotOpen;
  // A Done of another area would end the journal where it stands.
  if (!begun_ || slot != last_begun_) return kDosAccessDenied;
  begun_ = false;
  std::string payload;
  Put(&payload, slot_base_ + slot, 4);
  Put(&payload, list_length, 8);
  Put(&payload, appended_crc, 4);
  // Kept for the next entry's write; a run ended by a signal writes it
  // with its End, so it keeps the area whole in the journal as it is in
  // the files.
  pending_done_ = Frame(kDone, payload);
  KeepToSync(names_[slot]);
  if (ahead_) ahead_->Ask(SyncAheadDelay(started_ns_));
  return kDosOk;
}

bool RunJournal::NewFileSystem(File& file) {
  uint64_t id = 0;
  // One that cannot tell is synced on its own.
  if (file.FileSystemId(&id) != kDosOk) return true;
  return file_systems_.insert(id).second;
}

void RunJournal::KeepToSync(const std::string& name) {
  const std::string dir = DirectoryOf(name);
  const bool new_dir = list_dirs_.insert(dir).second;
  // Once the lists go out with their file systems, the file system of a
  // directory seen already is known: no need to open its lists.
  if (!new_dir && !one_by_one_) return;
  std::unique_ptr<File> opened;
  const bool open = fs_.Open(name, OpenMode::kReadBbs, &opened) == kDosOk;
  std::lock_guard<std::mutex> hold(ahead_lock_);
  if (!open) {
    // Left to the file system's sync, and its directory to the next of its
    // lists.
    if (new_dir) list_dirs_.erase(dir);
    one_by_one_ = false;
    lists_.clear();
    return;
  }
  std::shared_ptr<File> list = std::move(opened);
  if (new_dir && NewFileSystem(*list)) other_file_systems_.push_back(list);
  if (lists_.size() == kSyncedOneByOne) one_by_one_ = false;
  if (one_by_one_) {
    lists_.push_back(std::move(list));
  } else {
    lists_.clear();
  }
}

void RunJournal::SyncAhead() {
  std::vector<std::shared_ptr<File>> files;
  bool one_by_one = true;
  {
    std::lock_guard<std::mutex> hold(ahead_lock_);
    one_by_one = one_by_one_;
    if (!one_by_one && !FileSystemSyncsMayOverlapWrites()) return;
    // FILECFG.PRO stands for the journal's file system: the journal itself
    // is the run's thread's to write.
    files.push_back(config_);
    const auto& more = one_by_one ? lists_ : other_file_systems_;
    for (const std::shared_ptr<File>& file : more) {
      if (file != config_) files.push_back(file);
    }
  }
  for (const std::shared_ptr<File>& file : files) {
    const int16_t error = one_by_one ? file->SyncData() : file->SyncFileSystem();
    if (error == kDosOk) continue;
    std::lock_guard<std::mutex> hold(ahead_lock_);
    if (ahead_error_ == kDosOk) ahead_error_ = error;
    return;
  }
}

int16_t RunJournal::Finish(uint32_t status, bool stopped) {
  std::lock_guard<std::timed_mutex> hold(lock_);
  if (!file_) return kDosFileNotOpen;
  const int16_t error = WriteEnd(status, stopped ? JournalEnd::kStopped : JournalEnd::kEnded);
  const int16_t closed = file_->Close();
  file_.reset();
  return error != kDosOk ? error : closed;
}

void RunJournal::EndBySignal(uint32_t status, int timeout_ms) {
  // The Done of every area that ended is in the journal already, or waits
  // to go with the End. The run's thread holds the lock only inside a call
  // of its own, and one whose write the stopped writes hold never lets go:
  // then the End is left to the next run, which finds the areas whole by
  // their marks.
  std::unique_lock<std::timed_mutex> hold(lock_, std::chrono::milliseconds(timeout_ms));
  if (!hold.owns_lock()) return;
  // A half-written area is the next run's to take back, with no End.
  if (file_ && !begun_) (void)WriteEnd(status, JournalEnd::kStopped);
  // Never let go: the run's thread, at its next call, waits for the
  // process's end instead of writing past the End.
  (void)hold.release();
}

void RunJournal::CloseUnfinished() {
  std::lock_guard<std::timed_mutex> hold(lock_);
  file_.reset();
}

int16_t RunJournal::WriteEnd(uint32_t status, JournalEnd how) {
  // No sync ahead beside the last ones, nor after them.
  if (ahead_) ahead_->Stop();
  // The data of every area on the disk first: an End never reaches it
  // before what it ends.
  if (int16_t error = SyncWrites(); error != kDosOk) return error;
  const std::string end = Frame(kEnd, EndPayload(how, status, areas_base_ + areas_));
  if (int16_t error = WriteEntry(pending_done_ + end); error != kDosOk) return error;
  pending_done_.clear();
  if (int16_t error = file_->Sync(); error != kDosOk) return error;
  ++ends_;
  // Only once the End is on the disk does the head vouch for it; its own
  // write is not waited for (the order of the writes, 6).
  return has_head_ ? WriteEnds(*file_, ends_) : int16_t{kDosOk};
}

int16_t RunJournal::SyncWrites() {
  // A failed write-back is told once, to the first sync that meets it.
  if (ahead_error_ != kDosOk) return ahead_error_;
  if (one_by_one_) {
    if (int16_t error = config_->SyncData(); error != kDosOk) return error;
    for (const std::shared_ptr<File>& list : lists_) {
      if (int16_t error = list->SyncData(); error != kDosOk) return error;
    }
    // The journal's own entries go out with the End's sync.
    return kDosOk;
  }
  if (int16_t error = file_->SyncFileSystem(); error != kDosOk) return error;
  for (const std::shared_ptr<File>& other : other_file_systems_) {
    if (int16_t error = other->SyncFileSystem(); error != kDosOk) return error;
  }
  return kDosOk;
}

int16_t RunJournal::WriteEntry(const std::string& entry) {
  if (int16_t error = file_->Seek(end_); error != kDosOk) return error;
  if (int16_t error = file_->Write(entry.data(), entry.size()); error != kDosOk) return error;
  end_ += entry.size();
  return kDosOk;
}

}  // namespace vorn
