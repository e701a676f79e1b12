#include "datafiles/journal_recovery.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "datafiles/area_config_file.h"
#include "datafiles/journal_checks.h"
#include "datafiles/text_file.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

using namespace journal_checks;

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
