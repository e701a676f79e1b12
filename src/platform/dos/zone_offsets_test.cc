#include "platform/dos/zone_offsets.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A version 2 zone file with no changes, one type of `offset` and the
// closing rule `rule`.
std::string OneTypeZone(int32_t offset, const std::string& rule) {
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string header =
      "TZif2" + std::string(15, '\0') + be32(0) + be32(0) + be32(0) + be32(0) + be32(1) + be32(4);
  std::string data =
      be32(static_cast<uint32_t>(offset)) + std::string("\0\0", 2) + "ABC" + std::string(1, '\0');
  return header + data + header + data + "\n" + rule + "\n";
}

// The closing rule decides past the last change: a fixed offset is read
// from it, one with summer time is left to the C library.
TEST(ZoneOffsetsTest, TakesAFixedClosingRule) {
  struct Case {
    std::string rule;
    std::optional<int32_t> offset;
  } cases[] = {
      {"", 3600},
      {"<+0530>-5:30", 19800},
      {"EST5", -18000},
      {"<-03>3", -10800},
      {"<+1245>-12:45:10", 45910},
      {"CET-1CEST,M3.5.0,M10.5.0/3", std::nullopt},
      {"AB-1", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ZoneOffsets> zone = ZoneOffsets::FromTzif(OneTypeZone(3600, c.rule));
    ASSERT_TRUE(zone.has_value()) << c.rule;
    EXPECT_EQ(zone->OffsetAt(1700000000), c.offset) << c.rule;
  }
  EXPECT_FALSE(ZoneOffsets::FromTzif("TZif1" + OneTypeZone(0, "").substr(5)).has_value());
}

// Local seconds to the DOS date, clamped at both ends of its range.
TEST(ZoneOffsetsTest, DatesLocalSeconds) {
  EXPECT_EQ(DosDateOfLocalSeconds(-1), DosDate(1980, 1, 1));
  EXPECT_EQ(DosDateOfLocalSeconds(315532799), DosDate(1980, 1, 1));
  EXPECT_EQ(DosDateOfLocalSeconds(315532800), DosDate(1980, 1, 1));
  EXPECT_EQ(DosDateOfLocalSeconds(951782400), DosDate(2000, 2, 29));
  EXPECT_EQ(DosDateOfLocalSeconds(951868799), DosDate(2000, 2, 29));
  EXPECT_EQ(DosDateOfLocalSeconds(951868800), DosDate(2000, 3, 1));
  EXPECT_EQ(DosDateOfLocalSeconds(4107542400), DosDate(2100, 3, 1));
  EXPECT_EQ(DosDateOfLocalSeconds(4354819199), DosDate(2107, 12, 31));
  EXPECT_EQ(DosDateOfLocalSeconds(int64_t{1} << 40), DosDate(2107, 12, 31));
}

}  // namespace
}  // namespace vorn
