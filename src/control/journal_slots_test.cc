#include "control/journal_slots.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Where the batch before a directory starts and ends: a batch covers the
// queue up to kSlotsPerBatch ahead, and where names go by number alone it
// runs ahead of the queue to as many slots as came before it.
TEST(JournalSlotsTest, BatchesCoverTheQueueAndRunAheadWhereNamesGoByNumber) {
  struct Case {
    std::string what;
    size_t announced, position, queued;
    uint64_t numbered;
    size_t first, last;  // first > last: none
  };
  const Case cases[] = {
      {"the first directory, a short queue", 0, 1, 3, 1000, 1, 3},
      {"known already: no batch", 3, 2, 3, 1000, 1, 0},
      {"the last known one: no batch", 3, 3, 3, 1000, 1, 0},
      {"past the known ones", 3, 4, 4, 1000, 4, 6},
      {"a long queue: one batch's worth", 0, 1, 2000, 100000, 1, kSlotsPerBatch},
      {"a chain: doubles", 8, 9, 9, 100000, 9, 16},
      {"ahead capped at a batch", 2000, 2001, 2001, 100000, 2001, 2000 + kSlotsPerBatch},
      {"by number, but the names run out", 8, 9, 9, 10, 9, 10},
      {"the queue past the names", 8, 9, 12, 10, 9, 12},
      {"names not known ahead: the queue alone", 8, 9, 9, 0, 9, 9},
      {"never past the queue's limit", 65300, 65301, 65301, 1000000, 65301, DirQueue::kMaxEntries},
  };
  for (const Case& c : cases) {
    const SlotRange range = ComingSlots(c.announced, c.position, c.queued, c.numbered);
    if (c.first > c.last) {
      EXPECT_GT(range.first, range.last) << c.what;
      continue;
    }
    EXPECT_EQ(range.first, c.first) << c.what;
    EXPECT_EQ(range.last, c.last) << c.what;
  }
}

}  // namespace
}  // namespace vorn
