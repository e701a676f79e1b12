/*
 * A refused append, by cap or failed allocation, returns false and keeps earlier entries intact.
 */
#include "scan/dir_queue.h"

#include <new>

namespace vorn {

bool DirQueue::Append(const DirQueueEntry& entry) {
  if (entries_.size() >= kMaxEntries) return false;
  try {
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace vorn
