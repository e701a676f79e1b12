#include "datafiles/journal_checks.h"

#include <algorithm>

#include "datafiles/text_file.h"
#include "platform/dos/crc32.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace journal_checks {
namespace {

// Lists are checked in blocks of this size.
constexpr size_t kCheckBlock = 64 * 1024;

}  // namespace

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

}  // namespace journal_checks
}  // namespace vorn
