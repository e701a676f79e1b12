#include "datafiles/journal_format.h"

#include <memory>
#include <string_view>

#include "datafiles/run_journal.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace journal_format {
namespace {

constexpr std::string_view kMagic = "VORNJNL2";
constexpr std::string_view kFirstMagic = "VORNJNL1";
constexpr size_t kFrameHead = 5;  // kind and payload length
constexpr size_t kFrameTail = 4;  // CRC
// A payload longer than this is not one of ours.
constexpr uint32_t kLargestPayload = 64u << 20;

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
  std::string Text() {
    const size_t size = static_cast<size_t>(Get(2));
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

// The payload size of each kind, where it is fixed; -1 where it is not.
int FixedPayload(uint8_t kind) {
  switch (kind) {
    case kStart:
      return 8;
    case kBegin:
      return 17;
    case kDone:
      return 16;
    case kUndo:
      return 0;
    case kEnd:
      return 9;
    case kBatch:
    case kRun:
    case kResume:
      return -1;
    default:
      return -2;
  }
}

enum class Framed { kWhole, kCut, kWrong };

// The entry at `at`: *payload and its kind when whole.
Framed FrameAt(std::string_view bytes, size_t at, uint8_t* kind, std::string_view* payload) {
  if (bytes.size() - at < kFrameHead + kFrameTail) return Framed::kCut;
  *kind = static_cast<uint8_t>(bytes[at]);
  const uint64_t size = Reader(bytes.substr(at + 1, 4)).Get(4);
  const int fixed = FixedPayload(*kind);
  if (fixed == -2 || (fixed >= 0 && size != static_cast<uint64_t>(fixed)) ||
      size > kLargestPayload) {
    return Framed::kWrong;
  }
  if (bytes.size() - at - kFrameHead - kFrameTail < size) return Framed::kCut;
  const std::string_view framed = bytes.substr(at, kFrameHead + size);
  if (Reader(bytes.substr(at + framed.size(), kFrameTail)).Get(4) != Crc32Of(framed)) {
    return Framed::kWrong;
  }
  *payload = framed.substr(kFrameHead);
  return Framed::kWhole;
}

// Whether a whole entry starts anywhere from `from` on: what stopped the
// reading before it is damage, not a torn tail.
bool WholeEntryFrom(std::string_view bytes, size_t from) {
  uint8_t kind = 0;
  std::string_view payload;
  for (size_t at = from; at + kFrameHead + kFrameTail <= bytes.size(); ++at) {
    if (FrameAt(bytes, at, &kind, &payload) == Framed::kWhole) return true;
  }
  return false;
}

bool TakeRun(Reader& in, JournalRun* run) {
  run->started = in.Text();
  run->start_dir = in.Text();
  run->list_prefix = in.Text();
  return in.whole();
}

bool TakeBatch(Reader& in, size_t payload_size, RunJournalContents* contents) {
  const uint64_t config_length = in.Get(8);
  const uint32_t first = static_cast<uint32_t>(in.Get(4));
  const uint32_t count = static_cast<uint32_t>(in.Get(4));
  // A slot takes 23 bytes and its name.
  if (first != contents->slots.size() || count > payload_size / 23) return false;
  std::vector<AnnouncedList> lists;
  for (uint32_t i = 0; i < count && in.ok(); ++i) {
    AnnouncedList list;
    const uint8_t flags = static_cast<uint8_t>(in.Get(1));
    list.existed = (flags & kExisted) != 0;
    list.unreadable = (flags & kUnreadable) != 0;
    list.old_length = in.Get(8);
    list.data_end = in.Get(8);
    list.tail_crc = static_cast<uint32_t>(in.Get(4));
    list.name = in.Text();
    lists.push_back(std::move(list));
  }
  if (!in.whole() || lists.size() != count) return false;
  contents->last_batch_first = first;
  contents->last_batch_config_length = config_length;
  contents->slots.insert(contents->slots.end(), lists.begin(), lists.end());
  return true;
}

bool TakeBegin(Reader& in, RunJournalContents* contents) {
  JournaledArea area;
  area.slot = static_cast<uint32_t>(in.Get(4));
  area.has_record = in.Get(1) != 0;
  area.record_offset = in.Get(8);
  area.record_crc = static_cast<uint32_t>(in.Get(4));
  if (!in.whole() || area.slot >= contents->slots.size()) return false;
  contents->areas.push_back(area);
  return true;
}

bool TakeDone(Reader& in, RunJournalContents* contents) {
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

bool TakeEnd(Reader& in, RunJournalContents* contents) {
  const auto how = static_cast<JournalEnd>(in.Get(1));
  const uint32_t status = static_cast<uint32_t>(in.Get(4));
  const uint32_t kept = static_cast<uint32_t>(in.Get(4));
  if (!in.whole()) return false;
  if (contents->end == JournalEnd::kNone &&
      (how == JournalEnd::kEnded || how == JournalEnd::kRecovered || how == JournalEnd::kStopped)) {
    contents->end = how;
    contents->status = status;
    contents->kept = kept;
  } else if (contents->undoing && !contents->undone && how == JournalEnd::kUndone) {
    contents->undone = true;
  } else {
    return false;
  }
  ++contents->ends;
  return true;
}

// A completing run goes on from the areas the one before it kept.
bool TakeResume(Reader& in, RunJournalContents* contents) {
  JournalRun run;
  if (!TakeRun(in, &run) || contents->undoing ||
      (contents->end != JournalEnd::kRecovered && contents->end != JournalEnd::kStopped)) {
    return false;
  }
  contents->areas.resize(std::min<size_t>(contents->kept, contents->areas.size()));
  contents->end = JournalEnd::kNone;
  ++contents->resumed;
  return true;
}

// Takes one payload into `contents`; false when it does not follow from the
// entries before it.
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
  switch (kind) {
    case kUndo:
      if (running || contents->undoing || !in.whole()) return false;
      contents->undoing = true;
      return true;
    case kEnd:
      return TakeEnd(in, contents);
    case kResume:
      return TakeResume(in, contents);
    case kRun:
      return running && contents->slots.empty() && TakeRun(in, &contents->run);
    case kBatch:
      return running && TakeBatch(in, payload.size(), contents);
    case kBegin:
      return running && TakeBegin(in, contents);
    case kDone:
      return running && TakeDone(in, contents);
    default:
      return false;
  }
}

void Damaged(RunJournalContents* contents, std::string why) {
  contents->damaged = true;
  contents->damage = std::move(why);
}

// The entries from `at` on; what stopped them, when anything did.
void TakeEntries(std::string_view bytes, size_t at, RunJournalContents* contents) {
  contents->whole_length = at;
  while (at < bytes.size()) {
    uint8_t kind = 0;
    std::string_view payload;
    const Framed framed = FrameAt(bytes, at, &kind, &payload);
    if (framed == Framed::kWhole && !TakeEntry(kind, payload, contents)) {
      return Damaged(contents, "its entry at byte " + std::to_string(at) +
                                   " does not follow from those before it");
    }
    if (framed != Framed::kWhole) {
      if (WholeEntryFrom(bytes, at + 1)) {
        Damaged(contents, "its entry at byte " + std::to_string(at) +
                              " is damaged, and whole entries follow it");
      }
      return;
    }
    at += kFrameHead + payload.size() + kFrameTail;
    contents->whole_length = at;
  }
}

int16_t ReadAll(File& file, std::string* out) {
  out->clear();
  uint64_t size = 0;
  if (int16_t error = file.Size(&size); error != kDosOk) return error;
  return ReadFileRange(file, 0, static_cast<size_t>(size), out);
}

// Opens the journal and writes `entry` after its whole entries, cutting off
// a torn tail, which would hide the entry behind it; synced.
int16_t AppendEntry(FileSystem& fs, const RunJournalContents& contents, const std::string& entry,
                    std::unique_ptr<File>* kept_open) {
  std::unique_ptr<File>& file = *kept_open;
  if (int16_t error = fs.Open(kRunJournalName, OpenMode::kReadWriteDenyWrite, &file);
      error != kDosOk) {
    return error;
  }
  if (int16_t error = file->Truncate(contents.whole_length); error != kDosOk) return error;
  if (int16_t error = file->Seek(contents.whole_length); error != kDosOk) return error;
  if (int16_t error = file->Write(entry.data(), entry.size()); error != kDosOk) return error;
  return file->Sync();
}

}  // namespace

std::string Head() {
  std::string head(kMagic);
  head.append(kHeadSize - kMagic.size(), '\0');
  return head;
}

void Put(std::string* out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

std::string Frame(EntryKind kind, const std::string& payload) {
  std::string entry;
  entry.push_back(static_cast<char>(kind));
  Put(&entry, payload.size(), 4);
  entry.append(payload);
  Put(&entry, Crc32Of(entry), 4);
  return entry;
}

std::string RunPayload(const JournalRun& run) {
  std::string payload;
  for (const std::string* text : {&run.started, &run.start_dir, &run.list_prefix}) {
    Put(&payload, text->size(), 2);
    payload.append(*text);
  }
  return payload;
}

std::string EndPayload(JournalEnd end, uint32_t status, uint32_t kept) {
  std::string payload;
  Put(&payload, static_cast<uint8_t>(end), 1);
  Put(&payload, status, 4);
  Put(&payload, kept, 4);
  return payload;
}

int16_t WriteEnds(File& journal, uint32_t ends) {
  const char count = static_cast<char>(std::min<uint32_t>(ends, 255));
  if (int16_t error = journal.Seek(kEndsAt); error != kDosOk) return error;
  return journal.Write(&count, 1);
}

}  // namespace journal_format

using namespace journal_format;

int16_t ReadRunJournal(FileSystem& fs, RunJournalContents* contents) {
  *contents = RunJournalContents{};
  std::unique_ptr<File> file;
  int16_t error = fs.Open(kRunJournalName, OpenMode::kReadBbs, &file);
  if (error == kDosFileNotFound) return kDosOk;
  if (error != kDosOk) return error;
  std::string bytes;
  if (error = ReadAll(*file, &bytes); error != kDosOk) return error;
  const std::string_view view = bytes;
  size_t at = 0;
  uint32_t head_ends = 0;
  if (view.starts_with(kMagic) && view.size() >= kHeadSize) {
    contents->has_head = true;
    head_ends = static_cast<uint8_t>(view[kEndsAt]);
    at = kHeadSize;
  } else if (view.starts_with(kFirstMagic)) {
    at = kFirstMagic.size();
  } else {
    // Made and not yet written (a cut before its first sync), or not ours.
    if (view.find_first_not_of('\0') != std::string_view::npos &&
        !kMagic.starts_with(view.substr(0, kMagic.size()))) {
      Damaged(contents, "it is not a journal of this program");
    }
    return kDosOk;
  }
  TakeEntries(view, at, contents);
  if (!contents->damaged && head_ends > contents->ends) {
    Damaged(contents, "it was cut short: it holds " + std::to_string(contents->ends) + " of the " +
                          std::to_string(head_ends) + " ends it had");
  }
  if (!contents->present && !contents->damaged) *contents = RunJournalContents{};
  return kDosOk;
}

int16_t AppendJournalEnd(FileSystem& fs, const RunJournalContents& contents, JournalEnd end,
                         uint32_t status, uint32_t kept) {
  std::unique_ptr<File> file;
  if (int16_t error = AppendEntry(fs, contents, Frame(kEnd, EndPayload(end, status, kept)), &file);
      error != kDosOk) {
    return error;
  }
  if (!contents.has_head) return kDosOk;
  // Once the End is on the disk: from now on a journal cut short of it
  // reads as damaged, not as a run that did not end. Not synced: written
  // after the End's sync returned, it never reaches the disk before the
  // End; lost, it counts one End too few, which still reads whole.
  if (int16_t error = WriteEnds(*file, contents.ends + 1); error != kDosOk) return error;
  return file->Close();
}

int16_t AppendJournalUndo(FileSystem& fs, const RunJournalContents& contents) {
  std::unique_ptr<File> file;
  if (int16_t error = AppendEntry(fs, contents, Frame(kUndo, {}), &file); error != kDosOk) {
    return error;
  }
  return file->Close();
}

}  // namespace vorn
