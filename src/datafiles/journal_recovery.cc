#include "datafiles/journal_recovery.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "datafiles/area_config_file.h"
#include "datafiles/text_file.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// Where the list's path stands in a record.
constexpr size_t kListFileAt = 80;
constexpr size_t kListFileSize = 80;
// Lists are checked in blocks of this size.
constexpr size_t kCheckBlock = 64 * 1024;

// A file as it is now, open for reading when it exists.
struct FileNow {
  bool exists = false;
  uint64_t length = 0;
  std::unique_ptr<File> file;
};

// A failure names the file in plan->unread.
int16_t Look(FileSystem& fs, std::string_view name, FileNow* now, JournalPlan* plan) {
  *now = FileNow{};
  int16_t error = fs.Open(name, OpenMode::kReadBbs, &now->file);
  if (error == kDosFileNotFound) return kDosOk;
  if (error == kDosOk) {
    now->exists = true;
    error = now->file->Size(&now->length);
  }
  if (error != kDosOk) plan->unread = std::string(name);
  return error;
}

// The CRC of [from, to) of the file; false when the file ends first.
bool CrcOfRange(File& file, uint64_t from, uint64_t to, uint32_t* crc) {
  Crc32 sum;
  std::string block;
  while (from < to) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(kCheckBlock, to - from));
    if (ReadFileRange(file, from, step, &block) != kDosOk || block.size() != step) return false;
    sum.Add(block);
    from += step;
  }
  *crc = sum.value();
  return true;
}

std::string Bytes(uint64_t count) { return std::to_string(count) + " bytes"; }

// How a list stands against how its batch found it.
// kHalfway: cut to its old data end, its ^Z bytes not all put back.
enum class Against { kAsBefore, kHalfway, kPutBack, kChanged };

// Whether the list can go back to how its batch found it: *action says how,
// *why what was found when it cannot.
Against PutBackState(const AnnouncedList& list, const FileNow& now, JournalAction* action,
                     std::string* why) {
  action->name = list.name;
  action->length_now = now.length;
  if (list.unreadable) return Against::kAsBefore;
  if (!list.existed) {
    if (!now.exists) return Against::kAsBefore;
    action->remove = true;
    return Against::kPutBack;
  }
  if (!now.exists) {
    *why = list.name + " is gone";
    return Against::kChanged;
  }
  if (now.length < list.data_end) {
    *why = list.name + " is shorter (" + Bytes(now.length) + ") than before the run (" +
           Bytes(list.old_length) + ")";
    return Against::kChanged;
  }
  uint32_t crc = 0;
  const uint64_t from = list.data_end - std::min(list.data_end, kListTailChecked);
  if (!CrcOfRange(*now.file, from, list.data_end, &crc) || crc != list.tail_crc) {
    *why = list.name + " no longer holds the lines it held before the run";
    return Against::kChanged;
  }
  action->cut_to = list.data_end;
  action->pad_to = list.old_length;
  if (now.length <= list.old_length) {
    // Only ^Z bytes after the data: as it was, or on the way back to it.
    std::string tail;
    const size_t run = static_cast<size_t>(now.length - list.data_end);
    if (ReadFileRange(*now.file, list.data_end, run, &tail) == kDosOk && tail.size() == run &&
        std::all_of(tail.begin(), tail.end(), [](char c) { return c == kCtrlZ; })) {
      return now.length == list.old_length ? Against::kAsBefore : Against::kHalfway;
    }
  }
  return Against::kPutBack;
}

// Whether the list ends with what the area appended to it, as its Done says;
// `exactly`: and nothing after it.
enum class Holds { kYes, kShorter, kChanged };

Holds ListHolds(const AnnouncedList& list, const JournaledArea& area, const FileNow& now,
                bool exactly) {
  if (list.unreadable) return Holds::kYes;
  if (!now.exists) return list.existed ? Holds::kChanged : Holds::kShorter;
  if (now.length < area.list_length) return Holds::kShorter;
  if (exactly && now.length != area.list_length) return Holds::kChanged;
  uint32_t crc = 0;
  if (area.list_length < list.data_end ||
      !CrcOfRange(*now.file, list.data_end, area.list_length, &crc) || crc != area.appended_crc) {
    return Holds::kChanged;
  }
  return Holds::kYes;
}

bool RecordHolds(File& config, const JournaledArea& area) {
  uint32_t crc = 0;
  return CrcOfRange(config, area.record_offset, area.record_offset + kFileAreaRecordSize, &crc) &&
         crc == area.record_crc;
}

// The list a record names, as a file is opened under it.
std::string ListNamed(std::string_view record) {
  std::string_view field = record.substr(kListFileAt, kListFileSize);
  field = field.substr(0, std::min({field.find('\0'), field.find(' '), field.size()}));
  return DosUpper(field);
}

std::string Describe(const JournalAction& action) {
  if (action.remove) return action.name + ": removed (the run made it)";
  std::string line =
      action.name + ": cut from " + Bytes(action.length_now) + " to " + Bytes(action.cut_to);
  if (action.pad_to > action.cut_to) {
    line += ", its closing ^Z bytes put back (" + Bytes(action.pad_to) + ")";
  }
  return line;
}

void Refuse(JournalPlan* plan, const std::string& why) {
  plan->verdict = JournalPlan::Verdict::kRefused;
  plan->actions.clear();
  plan->lines.push_back(why);
  plan->lines.push_back("nothing was changed");
}

void Finish(JournalPlan* plan, JournalAction* config) {
  // FILECFG.PRO last: until it is cut, its records still show a plan made
  // again which lists are to go back.
  if (config != nullptr) plan->actions.push_back(*config);
  plan->verdict = JournalPlan::Verdict::kTakeBack;
  for (const JournalAction& action : plan->actions) plan->lines.push_back(Describe(action));
}

// What taking a run back finds, step by step.
struct TakingBack {
  FileNow config;
  size_t whole = 0;            // areas whole, from the first
  uint64_t cut = 0;            // FILECFG.PRO's length after them
  uint64_t at = 0;             // where the records not yet explained begin
  std::vector<uint32_t> back;  // the slots to put back
};

std::string NotTheRecord(uint64_t at) {
  return "the record at " + std::to_string(at) + " of " + std::string(AreaConfigFile::kName) +
         " is not the one the last run wrote";
}

// The whole areas, from the first: their Done in the journal, their record
// and list as it says. False when the files contradict it (refused).
bool FindWholeAreas(FileSystem& fs, JournalPlan* plan, TakingBack* taking, int16_t* error) {
  const RunJournalContents& journal = plan->journal;
  taking->cut = journal.config_length;
  for (const JournaledArea& area : journal.areas) {
    if (!area.done) break;
    if (area.has_record) {
      if (taking->config.length < area.record_offset + kFileAreaRecordSize) break;
      if (!RecordHolds(*taking->config.file, area)) {
        Refuse(plan, NotTheRecord(area.record_offset));
        return false;
      }
    }
    const AnnouncedList& list = journal.slots[area.slot];
    FileNow now;
    if (*error = Look(fs, list.name, &now, plan); *error != kDosOk) return false;
    const Holds holds = ListHolds(list, area, now, false);
    if (holds == Holds::kShorter) break;
    if (holds == Holds::kChanged) {
      Refuse(plan, list.name + " no longer holds the lines the last run wrote");
      return false;
    }
    if (area.has_record) taking->cut = area.record_offset + kFileAreaRecordSize;
    ++taking->whole;
  }
  return true;
}

// FILECFG.PRO's bytes past the whole areas' records must be the records of
// the areas after them, the last one maybe torn.
bool FollowMarkedRecords(JournalPlan* plan, TakingBack* taking) {
  const RunJournalContents& journal = plan->journal;
  const uint64_t length = taking->config.length;
  if (length < taking->cut) {
    Refuse(plan, std::string(AreaConfigFile::kName) + " is shorter (" + Bytes(length) +
                     ") than before the run (" + Bytes(taking->cut) + ")");
    return false;
  }
  uint64_t at = taking->cut;
  for (size_t i = taking->whole; i < journal.areas.size(); ++i) {
    const JournaledArea& area = journal.areas[i];
    taking->back.push_back(area.slot);
    if (!area.has_record || at >= length) continue;
    if (area.record_offset != at ||
        (length - at >= kFileAreaRecordSize && !RecordHolds(*taking->config.file, area))) {
      Refuse(plan, NotTheRecord(at));
      return false;
    }
    at = std::min(length, at + kFileAreaRecordSize);
  }
  taking->at = at;
  return true;
}

// Past the last mark: records a power cut kept while it lost their marks,
// naming lists of the last batch in order.
bool FollowUnmarkedRecords(JournalPlan* plan, TakingBack* taking, int16_t* error) {
  const RunJournalContents& journal = plan->journal;
  const uint64_t length = taking->config.length;
  uint32_t next_slot = journal.last_batch_first;
  if (!journal.areas.empty()) next_slot = std::max(next_slot, journal.areas.back().slot + 1);
  std::string record;
  for (uint64_t& at = taking->at; at < length;) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(kFileAreaRecordSize, length - at));
    if (*error = ReadFileRange(*taking->config.file, at, size, &record); *error != kDosOk) {
      return false;
    }
    if (record.size() < kListFileAt + kListFileSize) break;  // torn short of its list's name
    const std::string named = ListNamed(record);
    uint32_t slot = next_slot;
    while (slot < journal.slots.size() && journal.slots[slot].name != named) ++slot;
    if (slot == journal.slots.size()) {
      Refuse(plan, std::string(AreaConfigFile::kName) + " holds " + Bytes(length - at) + " at " +
                       std::to_string(at) + " that the last run did not write");
      return false;
    }
    taking->back.push_back(slot);
    next_slot = slot + 1;
    at += size;
  }
  return true;
}

// Every list of the last batch that a whole area does not hold goes back
// to how the batch found it, named by a mark or a record or not: a power
// cut may keep a list's write and lose both.
void AddLastBatch(const RunJournalContents& journal, TakingBack* taking) {
  std::vector<char> kept(journal.slots.size(), 0);
  for (size_t i = 0; i < taking->whole; ++i) kept[journal.areas[i].slot] = 1;
  for (uint32_t slot : taking->back) kept[slot] = 1;
  for (uint32_t slot = journal.last_batch_first; slot < journal.slots.size(); ++slot) {
    if (!kept[slot]) taking->back.push_back(slot);
  }
}

// The actions that put the lists of `back` back; false when one cannot be.
bool PutBackLists(FileSystem& fs, JournalPlan* plan, const std::vector<uint32_t>& back,
                  int16_t* error) {
  for (uint32_t slot : back) {
    const AnnouncedList& list = plan->journal.slots[slot];
    FileNow now;
    if (*error = Look(fs, list.name, &now, plan); *error != kDosOk) return false;
    JournalAction action;
    std::string why;
    switch (PutBackState(list, now, &action, &why)) {
      case Against::kAsBefore:
        break;
      case Against::kHalfway:
      case Against::kPutBack:
        plan->actions.push_back(action);
        break;
      case Against::kChanged:
        Refuse(plan, why);
        return false;
    }
  }
  return true;
}

// A run that did not end, back to its whole areas.
int16_t PlanTakingBack(FileSystem& fs, JournalPlan* plan) {
  TakingBack taking;
  if (int16_t error = Look(fs, AreaConfigFile::kName, &taking.config, plan); error != kDosOk) {
    return error;
  }
  if (!taking.config.exists) {
    Refuse(plan, std::string("the last run did not end, and ") +
                     std::string(AreaConfigFile::kName) + " is gone");
    return kDosOk;
  }
  int16_t error = kDosOk;
  if (!FindWholeAreas(fs, plan, &taking, &error) || !FollowMarkedRecords(plan, &taking) ||
      !FollowUnmarkedRecords(plan, &taking, &error)) {
    return error;
  }
  const size_t areas = plan->journal.areas.size();
  AddLastBatch(plan->journal, &taking);
  plan->lines.push_back("the last run did not end: " + std::to_string(taking.whole) + " of its " +
                        std::to_string(areas) + " areas are whole, the rest is taken back");
  if (!PutBackLists(fs, plan, taking.back, &error)) return error;
  const uint64_t length = taking.config.length;
  JournalAction config_cut{std::string(AreaConfigFile::kName), false, taking.cut, taking.cut,
                           length};
  Finish(plan, length > taking.cut ? &config_cut : nullptr);
  plan->end = JournalEnd::kRecovered;
  plan->kept = static_cast<uint32_t>(taking.whole);
  return kDosOk;
}

// The lists of the areas an undo takes back, as actions; false when one
// no longer ends with what the run wrote.
bool UndoLists(FileSystem& fs, bool resuming, size_t kept, JournalPlan* plan, int16_t* error) {
  const RunJournalContents& journal = plan->journal;
  for (size_t i = 0; i < kept; ++i) {
    const JournaledArea& area = journal.areas[i];
    const AnnouncedList& list = journal.slots[area.slot];
    FileNow now;
    if (*error = Look(fs, list.name, &now, plan); *error != kDosOk) return false;
    JournalAction action;
    std::string why;
    const Against against = PutBackState(list, now, &action, &why);
    // An undo that began may have put the list back, or cut it and not yet
    // put its ^Z bytes back.
    const bool put_back = against == Against::kAsBefore || against == Against::kHalfway;
    if (area.done && ListHolds(list, area, now, true) != Holds::kYes && !(resuming && put_back)) {
      Refuse(plan, list.name + " no longer ends with the lines the last run wrote");
      return false;
    }
    if (against == Against::kChanged) {
      Refuse(plan, why);
      return false;
    }
    if (against == Against::kPutBack || against == Against::kHalfway) {
      plan->actions.push_back(action);
    }
  }
  return true;
}

// FILECFG.PRO must end with every record of the run: *cut says where it
// is cut to, or nothing (an undo that began cut it already).
bool UndoRecords(const FileNow& config, bool resuming, size_t kept, JournalPlan* plan,
                 std::optional<JournalAction>* cut) {
  const RunJournalContents& journal = plan->journal;
  const JournaledArea* first = nullptr;
  const JournaledArea* last = nullptr;
  for (size_t i = 0; i < kept; ++i) {
    if (!journal.areas[i].has_record) continue;
    if (first == nullptr) first = &journal.areas[i];
    last = &journal.areas[i];
  }
  if (first == nullptr) return true;
  const uint64_t start = first->record_offset;
  const uint64_t end = last->record_offset + kFileAreaRecordSize;
  bool holds = config.exists && config.length == end;
  for (size_t i = 0; holds && i < kept; ++i) {
    if (journal.areas[i].has_record) holds = RecordHolds(*config.file, journal.areas[i]);
  }
  if (!holds && !(resuming && config.exists && config.length == start)) {
    Refuse(plan, std::string(AreaConfigFile::kName) +
                     " no longer ends with the records the last run wrote");
    return false;
  }
  if (holds) {
    *cut = JournalAction{std::string(AreaConfigFile::kName), false, start, start, config.length};
  }
  return true;
}

// Whose run the journal is, in words: "the import of D:\ as
// C:\CDLIST\DISC, completed once".
std::string WhoseRun(const RunJournalContents& journal) {
  if (journal.run.start_dir.empty()) return "the last run";
  std::string words =
      "the import of " + journal.run.start_dir + " with /N" + journal.run.list_prefix;
  if (journal.resumed > 0) {
    words +=
        " and the " + std::string(journal.resumed == 1 ? "run" : "runs") + " that completed it";
  }
  return words;
}

// The areas the ended run's files still hold, all taken back. `resuming`:
// an undo began and may have put some files back already.
int16_t PlanUndoing(FileSystem& fs, bool resuming, JournalPlan* plan) {
  const RunJournalContents& journal = plan->journal;
  const size_t kept = std::min<size_t>(journal.kept, journal.areas.size());
  FileNow config;
  if (int16_t error = Look(fs, AreaConfigFile::kName, &config, plan); error != kDosOk) return error;
  int16_t error = kDosOk;
  std::optional<JournalAction> cut;
  if (!UndoLists(fs, resuming, kept, plan, &error) ||
      !UndoRecords(config, resuming, kept, plan, &cut)) {
    return error;
  }
  plan->lines.push_back("taking back " + WhoseRun(journal) + ": " + std::to_string(kept) +
                        " areas");
  Finish(plan, cut ? &*cut : nullptr);
  plan->undo = !journal.undoing;
  plan->end = JournalEnd::kUndone;
  plan->kept = 0;
  return kDosOk;
}

int16_t PutBack(FileSystem& fs, const JournalAction& action) {
  if (action.remove) {
    const int16_t error = fs.Remove(action.name);
    return error == kDosFileNotFound ? int16_t{kDosOk} : error;
  }
  std::unique_ptr<File> file;
  if (int16_t error = fs.Open(action.name, OpenMode::kReadWriteDenyWrite, &file); error != kDosOk) {
    return error;
  }
  if (int16_t error = file->Truncate(action.cut_to); error != kDosOk) return error;
  if (action.pad_to > action.cut_to) {
    const std::string run(static_cast<size_t>(action.pad_to - action.cut_to), kCtrlZ);
    if (int16_t error = file->Seek(action.cut_to); error != kDosOk) return error;
    if (int16_t error = file->Write(run.data(), run.size()); error != kDosOk) return error;
  }
  // On the disk before the journal says it is done.
  return file->Sync();
}

}  // namespace

// The journal, read into the plan; a damaged one refuses it.
int16_t ReadForPlan(FileSystem& fs, JournalPlan* plan) {
  *plan = JournalPlan{};
  if (int16_t error = ReadRunJournal(fs, &plan->journal); error != kDosOk) {
    plan->unread = std::string(kRunJournalName);
    return error;
  }
  if (plan->journal.damaged) {
    Refuse(plan, std::string(kRunJournalName) + " is damaged (" + plan->journal.damage +
                     "): it cannot say what to take back");
  }
  return kDosOk;
}

int16_t PlanRecovery(FileSystem& fs, JournalPlan* plan) {
  if (int16_t error = ReadForPlan(fs, plan); error != kDosOk) return error;
  const RunJournalContents& journal = plan->journal;
  if (!journal.present || journal.damaged) return kDosOk;
  if (journal.end == JournalEnd::kNone) return PlanTakingBack(fs, plan);
  if (journal.undoing && !journal.undone) {
    plan->lines.push_back("the undo of the last run did not end: it is finished");
    return PlanUndoing(fs, true, plan);
  }
  return kDosOk;
}

int16_t PlanUndo(FileSystem& fs, JournalPlan* plan) {
  if (int16_t error = ReadForPlan(fs, plan); error != kDosOk) return error;
  const RunJournalContents& journal = plan->journal;
  if (journal.damaged) return kDosOk;
  if (!journal.present) {
    plan->lines.push_back("no run to take back: there is no " + std::string(kRunJournalName));
    return kDosOk;
  }
  if (journal.end == JournalEnd::kNone) {
    Refuse(plan, "the last run did not end: it is to be put back first");
    return kDosOk;
  }
  if (journal.undone) {
    plan->lines.push_back("the last run was taken back already");
    return kDosOk;
  }
  return PlanUndoing(fs, journal.undoing, plan);
}

int16_t ApplyJournalPlan(FileSystem& fs, const JournalPlan& plan) {
  if (plan.verdict != JournalPlan::Verdict::kTakeBack) return kDosOk;
  // An undo is announced before its first cut, so the next run finishes it.
  if (plan.undo) {
    if (int16_t error = AppendJournalUndo(fs, plan.journal); error != kDosOk) return error;
  }
  for (const JournalAction& action : plan.actions) {
    if (int16_t error = PutBack(fs, action); error != kDosOk) return error;
  }
  RunJournalContents now;
  if (int16_t error = ReadRunJournal(fs, &now); error != kDosOk) return error;
  return AppendJournalEnd(fs, now, plan.end, plan.journal.status, plan.kept);
}

}  // namespace vorn
