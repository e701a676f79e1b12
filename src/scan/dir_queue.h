#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "datafiles/fields.h"
#include "platform/dos/dos_name.h"

namespace vorn {

// One collected directory: its name as the search returned it and its full
// DOS path, ending in a backslash.
struct DirQueueEntry {
  FixedText<kMaxShortName> Name;
  FixedText<64> Path;
};

// The collected directories in collection order, read by 1-based position.
class DirQueue {
 public:
  // Positions are counted in 16 bits.
  static constexpr size_t kMaxEntries = std::numeric_limits<uint16_t>::max();

  // False when the queue is full (or memory is exhausted): the entry is not added.
  bool Append(const DirQueueEntry& entry);
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  const DirQueueEntry& At(size_t position) const { return entries_[position - 1]; }

 private:
  std::vector<DirQueueEntry> entries_;
};

}  // namespace vorn
