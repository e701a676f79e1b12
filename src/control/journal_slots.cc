#include "control/journal_slots.h"

#include <algorithm>
#include <string>
#include <vector>

#include "control/bbs_files/list_file_names.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// As the area opens it: its record's list when FILECFG.PRO holds the
// directory already (--skip-imported), else the next numbered name.
std::string ListNameAt(size_t position, const DirQueue& queue, std::string_view prefix,
                       const SkipImported& imported) {
  std::string name;
  if (!imported.empty()) {
    name = imported.ListFileOf(TrimTrailingBlanks(queue.At(position).Path.view()));
  }
  if (name.empty()) name = ListFileName(prefix, position - 1);
  name = name.substr(0, std::min(name.find(' '), name.size()));
  return DosUpper(name);
}

}  // namespace

SlotRange ComingSlots(size_t announced, size_t position, size_t queued, uint64_t numbered) {
  SlotRange range;
  if (position - 1 < announced) return range;
  // Slots are numbered from the first directory on: a journal started at
  // a later one announces the directories before it too, unused.
  range.first = announced + 1;
  range.last = std::min(queued, position + kSlotsPerBatch - 1);
  // Past the directories known so far the names go by number alone: a
  // batch runs ahead of the queue to as many slots as came before it, so a
  // tree that comes to light a directory at a time (a chain) syncs once
  // each time the slots double, not once a directory.
  const size_t ahead = std::min(range.first - 1, kSlotsPerBatch) + position - 1;
  range.last = std::max(
      range.last,
      static_cast<size_t>(std::min<uint64_t>({ahead, numbered, uint64_t{DirQueue::kMaxEntries}})));
  return range;
}

int16_t AnnounceComing(RunJournal& journal, size_t position, const DirQueue& queue,
                       std::string_view prefix, const SkipImported& imported) {
  // Most directories were announced with an earlier batch: nothing to
  // reckon for them.
  if (position - 1 < journal.slots_announced()) return kDosOk;
  const SlotRange range = ComingSlots(journal.slots_announced(), position, queue.Count(),
                                      imported.empty() ? ListFileCapacity(prefix) : 0);
  if (range.first > range.last) return kDosOk;
  std::vector<std::string> names;
  for (size_t at = range.first; at <= range.last; ++at) {
    names.push_back(ListNameAt(at, queue, prefix, imported));
  }
  return journal.Announce(names);
}

}  // namespace vorn
