#include "platform/host_process/local_dates.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

constexpr const char* kZoneDir = "/usr/share/zoneinfo";

// Sets TZ for the C library for the life of the object, then puts back
// what was there.
class ZoneSetting {
 public:
  explicit ZoneSetting(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneSetting() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

long LocaltimeOffset(int64_t t) {
  time_t time = static_cast<time_t>(t);
  tm local;
  return localtime_r(&time, &local) == nullptr ? -1 : local.tm_gmtoff;
}

// The zones of the cases: summer time in both hemispheres, a half-hour
// summer time, historic offsets of whole seconds and wartime rules.
class LocalDatesTest : public testing::TestWithParam<const char*> {};

// Across every change of offset from 1850 to 2037, found by localtime day
// by day and then to the second, the table gives localtime's offset on
// both sides of it, and the date localtime gives.
TEST_P(LocalDatesTest, AgreesWithLocaltimeAtEveryChange) {
  const std::string name = GetParam();
  if (name != "UTC" && !std::ifstream(std::string(kZoneDir) + "/" + name)) {
    GTEST_SKIP() << "no zone file for " << name;
  }
  ZoneSetting setting(name.c_str());
  std::optional<ZoneOffsets> zone = LoadZone(false, name, kZoneDir);
  ASSERT_TRUE(zone.has_value());
  int changes = 0;
  auto check = [&](int64_t t) {
    std::optional<int32_t> offset = zone->OffsetAt(t);
    ASSERT_TRUE(offset.has_value()) << t;
    ASSERT_EQ(*offset, LocaltimeOffset(t)) << name << " at " << t;
    ASSERT_EQ(DosDateIn(zone, t), DosDateFromTime(t)) << name << " at " << t;
  };
  constexpr int64_t kDay = 86400;
  const int64_t from = -3786825600;  // 1850
  const int64_t to = 2114380800;     // 2037, before the tables end
  for (int64_t t = from; t + kDay < to; t += kDay) {
    check(t);
    if (LocaltimeOffset(t) == LocaltimeOffset(t + kDay)) continue;
    int64_t low = t, high = t + kDay;  // the change lies in (low, high]
    while (high - low > 1) {
      int64_t mid = low + (high - low) / 2;
      (LocaltimeOffset(mid) == LocaltimeOffset(t) ? low : high) = mid;
    }
    check(low);
    check(high);
    ++changes;
  }
  if (name != "UTC") {
    EXPECT_GT(changes, 50);
  }
  // Past the listed changes the table either knows or leaves it to
  // localtime: the dates agree either way.
  for (int64_t t = to; t < to + 100 * 365 * kDay; t += 7 * kDay + 3600) {
    ASSERT_EQ(DosDateIn(zone, t), DosDateFromTime(t)) << name << " at " << t;
  }
}

// The run's own time (the journal's, the report's) reads as strftime reads
// localtime's, from 1970 on, summer and winter, by steps that land on every
// hour, minute and second of the day in turn.
TEST_P(LocalDatesTest, TimeTextReadsAsStrftime) {
  const std::string name = GetParam();
  if (name != "UTC" && !std::ifstream(std::string(kZoneDir) + "/" + name)) {
    GTEST_SKIP() << "no zone file for " << name;
  }
  ZoneSetting setting(name.c_str());
  std::optional<ZoneOffsets> zone = LoadZone(false, name, kZoneDir);
  ASSERT_TRUE(zone.has_value());
  for (int64_t t = 86400; t < 2114380800; t += 29 * 86400 + 3 * 3600 + 7 * 60 + 11) {
    const time_t time = static_cast<time_t>(t);
    tm local;
    char want[64];
    ASSERT_NE(localtime_r(&time, &local), nullptr);
    ASSERT_NE(strftime(want, sizeof want, "%Y-%m-%d %H:%M:%S %z", &local), 0u);
    std::optional<std::string> text = LocalTimeTextIn(zone, t);
    ASSERT_TRUE(text.has_value()) << name << " at " << t;
    ASSERT_EQ(*text, want) << name << " at " << t;
  }
  EXPECT_FALSE(LocalTimeTextIn(std::nullopt, 1700000000).has_value());
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalDatesTest,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                         "UTC"));

// An empty TZ is UTC; a name that is no zone file, or a file that is not
// one, leaves the dates to localtime.
TEST(LoadZoneTest, ReadsTzAsTheCLibraryDoes) {
  std::optional<ZoneOffsets> utc = LoadZone(false, "", kZoneDir);
  ASSERT_TRUE(utc.has_value());
  EXPECT_EQ(utc->OffsetAt(1700000000), 0);
  EXPECT_TRUE(LoadZone(false, ":", kZoneDir).has_value());
  EXPECT_FALSE(LoadZone(false, "No/Such_Zone", kZoneDir).has_value());
  EXPECT_FALSE(LoadZone(false, "CET-1CEST,M3.5.0,M10.5.0/3", kZoneDir).has_value());
  EXPECT_FALSE(LoadZone(false, "/etc/hostname", kZoneDir).has_value());
  if (std::ifstream(std::string(kZoneDir) + "/Europe/Berlin")) {
    EXPECT_TRUE(LoadZone(false, ":Europe/Berlin", kZoneDir).has_value());
    EXPECT_TRUE(LoadZone(false, std::string(kZoneDir) + "/Europe/Berlin", kZoneDir).has_value());
  }
}

// A zone file cut anywhere before its data's end is no zone.
TEST(LoadZoneTest, RefusesACutFile) {
  std::ifstream in(std::string(kZoneDir) + "/Europe/Berlin", std::ios::binary);
  if (!in) GTEST_SKIP() << "no zone file";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(ZoneOffsets::FromTzif(bytes).has_value());
  const size_t rule = bytes.rfind('\n', bytes.size() - 2);
  for (size_t cut : {size_t{0}, size_t{4}, size_t{43}, size_t{44}, bytes.size() / 2, rule - 1}) {
    EXPECT_FALSE(ZoneOffsets::FromTzif(bytes.substr(0, cut)).has_value()) << cut;
  }
}

}  // namespace
}  // namespace vorn
