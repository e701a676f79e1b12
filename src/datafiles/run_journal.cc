#include "datafiles/run_journal.h"

#include <algorithm>

#include "datafiles/area_config_file.h"
#include "datafiles/file_error_state.h"
#include "datafiles/text_file.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr std::string_view kMagic = "VORNJNL1";
constexpr size_t kFrameHead = 5;  // kind and payload length
constexpr size_t kFrameTail = 4;  // CRC
// A payload longer than this is not one of ours: the journal ends there.
constexpr uint32_t kLargestPayload = 64u << 20;

enum EntryKind : uint8_t {
  kStart = 1,
  kBatch = 2,
  kBegin = 3,
  kDone = 4,
  kUndo = 5,
  kEnd = 6,
};

constexpr uint8_t kExisted = 1;
constexpr uint8_t kUnreadable = 2;

void Put(std::string* out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

// Reads little-endian fields off a payload; a read past its end fails them
// all from there on.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Get(size_t bytes) {
    if (bytes_.size() - at_ < bytes || !ok_) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
      value |= uint64_t{static_cast<uint8_t>(bytes_[at_ + i])} << (8 * i);
    }
    at_ += bytes;
    return value;
  }
  std::string Text(size_t size) {
    if (bytes_.size() - at_ < size || !ok_) {
      ok_ = false;
      return {};
    }
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  bool ok() const { return ok_; }
  // Every field read, and nothing left over.
  bool whole() const { return ok_ && at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::string Frame(EntryKind kind, const std::string& payload) {
  std::string entry;
  entry.push_back(static_cast<char>(kind));
  Put(&entry, payload.size(), 4);
  entry.append(payload);
  Put(&entry, Crc32Of(entry), 4);
  return entry;
}

int16_t ReadAll(File& file, std::string* out) {
  out->clear();
  uint64_t size = 0;
  if (int16_t error = file.Size(&size); error != kDosOk) return error;
  return ReadFileRange(file, 0, static_cast<size_t>(size), out);
}

// Takes one payload into `contents`; false when it does not read as one.
bool TakeEntry(uint8_t kind, std::string_view payload, RunJournalContents* contents) {
  Reader in(payload);
  if (kind == kStart) {
    if (contents->present) return false;
    contents->config_length = in.Get(8);
    contents->present = in.whole();
    return contents->present;
  }
  if (!contents->present) return false;
  // The run's own entries come before its End; an undo's after it.
  const bool running = contents->end == JournalEnd::kNone;
  if (kind == kUndo) {
    if (running || contents->undoing) return false;
    contents->undoing = true;
    return in.whole();
  }
  if (kind == kEnd) {
    const uint8_t how = static_cast<uint8_t>(in.Get(1));
    const uint32_t status = static_cast<uint32_t>(in.Get(4));
    const uint32_t kept = static_cast<uint32_t>(in.Get(4));
    if (!in.whole()) return false;
    if (running && (how == static_cast<uint8_t>(JournalEnd::kEnded) ||
                    how == static_cast<uint8_t>(JournalEnd::kRecovered))) {
      contents->end = static_cast<JournalEnd>(how);
      contents->status = status;
      contents->kept = kept;
      return true;
    }
    if (contents->undoing && !contents->undone &&
        how == static_cast<uint8_t>(JournalEnd::kUndone)) {
      contents->undone = true;
      return true;
    }
    return false;
  }
  if (!running) return false;
  switch (kind) {
    case kBatch: {
      const uint64_t config_length = in.Get(8);
      const uint32_t first = static_cast<uint32_t>(in.Get(4));
      const uint32_t count = static_cast<uint32_t>(in.Get(4));
      // A slot takes 23 bytes and its name.
      if (first != contents->slots.size() || count > payload.size() / 23) return false;
      std::vector<AnnouncedList> lists;
      for (uint32_t i = 0; i < count && in.ok(); ++i) {
        AnnouncedList list;
        const uint8_t flags = static_cast<uint8_t>(in.Get(1));
        list.existed = (flags & kExisted) != 0;
        list.unreadable = (flags & kUnreadable) != 0;
        list.old_length = in.Get(8);
        list.data_end = in.Get(8);
        list.tail_crc = static_cast<uint32_t>(in.Get(4));
        list.name = in.Text(static_cast<size_t>(in.Get(2)));
        lists.push_back(std::move(list));
      }
      if (!in.whole() || lists.size() != count) return false;
      contents->last_batch_first = first;
      contents->last_batch_config_length = config_length;
      contents->slots.insert(contents->slots.end(), lists.begin(), lists.end());
      return true;
    }
    case kBegin: {
      JournaledArea area;
      area.slot = static_cast<uint32_t>(in.Get(4));
      area.has_record = in.Get(1) != 0;
      area.record_offset = in.Get(8);
      area.record_crc = static_cast<uint32_t>(in.Get(4));
      if (!in.whole() || area.slot >= contents->slots.size()) return false;
      contents->areas.push_back(area);
      return true;
    }
    case kDone: {
      const uint32_t slot = static_cast<uint32_t>(in.Get(4));
      const uint64_t length = in.Get(8);
      const uint32_t crc = static_cast<uint32_t>(in.Get(4));
      if (!in.whole() || contents->areas.empty()) return false;
      JournaledArea& area = contents->areas.back();
      if (area.slot != slot || area.done) return false;
      area.done = true;
      area.list_length = length;
      area.appended_crc = crc;
      return true;
    }
    default:
      return false;
  }
}

int16_t AppendEntry(FileSystem& fs, const RunJournalContents& contents, const std::string& entry) {
  std::unique_ptr<File> file;
  if (int16_t error = fs.Open(kRunJournalName, OpenMode::kReadWriteDenyWrite, &file);
      error != kDosOk) {
    return error;
  }
  // A torn tail would hide the entry behind it.
  if (int16_t error = file->Truncate(contents.whole_length); error != kDosOk) return error;
  if (int16_t error = file->Seek(contents.whole_length); error != kDosOk) return error;
  if (int16_t error = file->Write(entry.data(), entry.size()); error != kDosOk) return error;
  return file->Sync();
}

}  // namespace

int16_t ReadRunJournal(FileSystem& fs, RunJournalContents* contents) {
  *contents = RunJournalContents{};
  std::unique_ptr<File> file;
  int16_t error = fs.Open(kRunJournalName, OpenMode::kReadBbs, &file);
  if (error == kDosFileNotFound) return kDosOk;
  if (error != kDosOk) return error;
  std::string bytes;
  if (error = ReadAll(*file, &bytes); error != kDosOk) return error;
  if (std::string_view(bytes).substr(0, kMagic.size()) != kMagic) return kDosOk;
  size_t at = kMagic.size();
  contents->whole_length = at;
  while (bytes.size() - at >= kFrameHead + kFrameTail) {
    Reader head(std::string_view(bytes).substr(at + 1, 4));
    const uint64_t size = head.Get(4);
    if (size > kLargestPayload || bytes.size() - at - kFrameHead - kFrameTail < size) break;
    const std::string_view framed = std::string_view(bytes).substr(at, kFrameHead + size);
    Reader tail(std::string_view(bytes).substr(at + framed.size(), kFrameTail));
    if (tail.Get(4) != Crc32Of(framed)) break;
    if (!TakeEntry(static_cast<uint8_t>(bytes[at]), framed.substr(kFrameHead), contents)) break;
    at += framed.size() + kFrameTail;
    contents->whole_length = at;
  }
  if (!contents->present) *contents = RunJournalContents{};
  return kDosOk;
}

int16_t AppendJournalEnd(FileSystem& fs, const RunJournalContents& contents, JournalEnd end,
                         uint32_t status, uint32_t kept) {
  std::string payload;
  Put(&payload, static_cast<uint8_t>(end), 1);
  Put(&payload, status, 4);
  Put(&payload, kept, 4);
  return AppendEntry(fs, contents, Frame(kEnd, payload));
}

int16_t AppendJournalUndo(FileSystem& fs, const RunJournalContents& contents) {
  return AppendEntry(fs, contents, Frame(kUndo, {}));
}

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

AnnouncedList ProbeList(FileSystem& fs, std::string_view dos_name) {
  AnnouncedList list;
  std::unique_ptr<File> file;
  int16_t error = fs.Open(dos_name, OpenMode::kReadBbs, &file);
  if (error == kDosFileNotFound) return list;
  list.existed = true;
  list.unreadable = true;
  if (error != kDosOk || file->Size(&list.old_length) != kDosOk) return list;
  // The data ends before a trailing run of ^Z bytes, as the list's writer
  // finds it.
  std::string block;
  uint64_t end = list.old_length;
  while (end > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(4096, end));
    if (ReadFileRange(*file, end - step, step, &block) != kDosOk || block.size() != step)
      return list;
    size_t keep = block.size();
    while (keep > 0 && block[keep - 1] == kCtrlZ) --keep;
    end -= step - keep;
    if (keep > 0) break;
  }
  list.data_end = end;
  const uint64_t from = end - std::min(end, kListTailChecked);
  if (ReadFileRange(*file, from, static_cast<size_t>(end - from), &block) != kDosOk ||
      block.size() != end - from) {
    return list;
  }
  list.tail_crc = Crc32Of(block);
  list.unreadable = false;
  return list;
}

std::string JournalWriteFailure(int16_t error) {
  return std::string(kRunJournalName) + " could not be written (" + DosErrorReason(error) + ")";
}

int16_t RunJournal::Start() {
  RunJournalContents before;
  if (int16_t error = ReadRunJournal(fs_, &before); error != kDosOk) return error;
  if (before.present && (before.end == JournalEnd::kNone || (before.undoing && !before.undone))) {
    return kDosAccessDenied;
  }
  std::unique_ptr<File> config;
  if (int16_t error = fs_.Open(AreaConfigFile::kName, OpenMode::kReadBbs, &config);
      error != kDosOk) {
    return error;
  }
  if (int16_t error = config->Size(&next_record_); error != kDosOk) return error;
  config.reset();
  // Removed first, so the new journal is a file of its own: a link of
  // that name is never followed, nor what it leads to cut.
  if (int16_t error = fs_.Remove(kRunJournalName); error != kDosOk && error != kDosFileNotFound) {
    return error;
  }
  if (int16_t error = fs_.Create(kRunJournalName); error != kDosOk) return error;
  if (int16_t error = fs_.Open(kRunJournalName, OpenMode::kReadWriteDenyWrite, &file_);
      error != kDosOk) {
    return error;
  }
  end_ = 0;
  pending_.clear();
  slots_ = 0;
  areas_ = 0;
  begun_ = false;
  std::string payload;
  Put(&payload, next_record_, 8);
  if (int16_t error = WriteEntry(std::string(kMagic) + Frame(kStart, payload)); error != kDosOk) {
    return error;
  }
  // Not synced on its own: the run's first write waits for the first
  // Batch, whose sync puts the Start on the disk with it.
  return kDosOk;
}

int16_t RunJournal::Announce(const std::vector<std::string>& list_names) {
  if (!file_) return kDosFileNotOpen;
  std::string payload;
  Put(&payload, next_record_, 8);
  Put(&payload, slots_, 4);
  Put(&payload, list_names.size(), 4);
  for (const std::string& name : list_names) {
    const AnnouncedList list = ProbeList(fs_, name);
    Put(&payload, (list.existed ? kExisted : 0) | (list.unreadable ? kUnreadable : 0), 1);
    Put(&payload, list.old_length, 8);
    Put(&payload, list.data_end, 8);
    Put(&payload, list.tail_crc, 4);
    Put(&payload, name.size(), 2);
    payload.append(name);
  }
  if (int16_t error = WriteEntry(Frame(kBatch, payload)); error != kDosOk) return error;
  // No write of the batch's slots goes out before this sync returns.
  if (int16_t error = file_->Sync(); error != kDosOk) return error;
  slots_ += static_cast<uint32_t>(list_names.size());
  return kDosOk;
}

int16_t RunJournal::BeginArea(uint32_t slot, const FileAreaRecord* record) {
  if (!file_) return kDosFileNotOpen;
  if (slot >= slots_) return kDosAccessDenied;
  std::string payload;
  Put(&payload, slot, 4);
  Put(&payload, record != nullptr ? 1 : 0, 1);
  Put(&payload, record != nullptr ? next_record_ : 0, 8);
  uint32_t crc = 0;
  if (record != nullptr) {
    const auto bytes = record->Serialize();
    crc = Crc32Of(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  Put(&payload, crc, 4);
  // Written, not synced: against a kill it is there before the record is;
  // against a power cut the batch's sync has the lists' old state.
  if (int16_t error = WriteEntry(Frame(kBegin, payload)); error != kDosOk) return error;
  if (record != nullptr) next_record_ += kFileAreaRecordSize;
  ++areas_;
  last_begun_ = slot;
  begun_ = true;
  return kDosOk;
}

int16_t RunJournal::EndArea(uint32_t slot, uint64_t list_length, uint32_t appended_crc) {
  if (!file_) return kDosFileNotOpen;
  // A Done of another area would end the journal where it stands.
  if (!begun_ || slot != last_begun_) return kDosAccessDenied;
  begun_ = false;
  std::string payload;
  Put(&payload, slot, 4);
  Put(&payload, list_length, 8);
  Put(&payload, appended_crc, 4);
  pending_ = Frame(kDone, payload);
  return kDosOk;
}

int16_t RunJournal::Finish(uint32_t status) {
  if (!file_) return kDosFileNotOpen;
  std::string payload;
  Put(&payload, static_cast<uint8_t>(JournalEnd::kEnded), 1);
  Put(&payload, status, 4);
  Put(&payload, areas_, 4);
  // Written, not synced: the run's data is not synced either, so a sync
  // here would vouch for writes that may not be on the disk. A power cut
  // that loses the End leaves the journal as one cut during the run, which
  // recovery checks against the files.
  const int16_t error = WriteEntry(Frame(kEnd, payload));
  file_.reset();
  return error;
}

int16_t RunJournal::WriteEntry(std::string entry) {
  entry.insert(0, pending_);
  if (int16_t error = file_->Seek(end_); error != kDosOk) return error;
  if (int16_t error = file_->Write(entry.data(), entry.size()); error != kDosOk) return error;
  end_ += entry.size();
  pending_.clear();
  return kDosOk;
}

}  // namespace vorn
