/*
 * Expects the system name "Linux", so it passes on a Linux host only.
 */
#include "platform/host_info.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(HostInfoTest, NamesTheRunningSystem) {
  HostInfo info = ReadHostInfo();
  EXPECT_EQ(info.system, "Linux");
  EXPECT_FALSE(info.release.empty());
  EXPECT_FALSE(info.machine.empty());
}

}  // namespace
}  // namespace vorn
