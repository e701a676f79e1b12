#include "platform/readahead/fetched_directory.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// The bits that answer most questions grow with the set: every identity
// added must still be found after they were marked anew, on any device.
TEST(RunWritesTest, FindsWhatWasAddedAcrossGrowth) {
  RunWrites writes;
  constexpr uint64_t kCount = 20000;
  for (uint64_t i = 0; i < kCount; ++i) {
    writes.AddFile(2049 + i % 3, 1000 + i * 7);
    if (i % 5 == 0) writes.AddDirectory(2049, 1000 + i * 7);
    if (i == 0 || i == 1000 || i == kCount - 1) {
      EXPECT_TRUE(writes.HasFile(2049, 1000)) << i;
      EXPECT_TRUE(writes.HasFile(2049 + i % 3, 1000 + i * 7)) << i;
    }
  }
  for (uint64_t i = 0; i < kCount; ++i) {
    ASSERT_TRUE(writes.HasFile(2049 + i % 3, 1000 + i * 7)) << i;
    ASSERT_EQ(writes.HasDirectory(2049, 1000 + i * 7), i % 5 == 0) << i;
    // Another device, or an inode in between, was not written.
    ASSERT_FALSE(writes.HasFile(2049 + (i + 1) % 3, 1000 + i * 7)) << i;
    ASSERT_FALSE(writes.HasFile(2049 + i % 3, 1001 + i * 7)) << i;
  }
}

TEST(RunWritesTest, EmptyHoldsNothing) {
  const RunWrites writes;
  EXPECT_FALSE(writes.HasFile(0, 0));
  EXPECT_FALSE(writes.HasDirectory(2049, 2));
}

}  // namespace
}  // namespace vorn
