#pragma once

// A time zone's offsets from UTC as its compiled zone file (TZif, version 2
// or later) lists them: the moments it changes and the offset from each on,
// loaded once and searched per date, so that dates are worked out without
// the C library's time-zone lock. Past the last listed change the file's
// closing rule holds; a rule with summer time is not read here, and such
// moments are left to the C library.
//
// Layout (all numbers big endian):
//    0 "TZif"  4 version ('2', '3', ...)  5 reserved (15)
//   20 six 32-bit counts: UT/local flags, standard/wall flags, leap seconds,
//      changes, local time types, bytes of abbreviations
//   44 the version 1 data (32-bit times), then a second header and the
//      same data with 64-bit times, then "\n" rule "\n".
// Data: changes (times), for each the type that follows it (1 byte each),
// types (32-bit offset, summer-time flag, abbreviation index), the
// abbreviations, leap seconds (time and count), then the flags.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

class ZoneOffsets {
 public:
  // The zone a TZif file's bytes describe; nothing when they are not such
  // a file, or count leap seconds.
  static std::optional<ZoneOffsets> FromTzif(std::string_view bytes);
  // UTC, as an empty TZ names it.
  static ZoneOffsets Utc();

  // The offset east of UTC, in seconds, at the moment `unix_seconds`;
  // nothing past the last change where the closing rule keeps summer time.
  std::optional<int32_t> OffsetAt(int64_t unix_seconds) const;

 private:
  std::vector<int64_t> changes_;  // ascending
  std::vector<int32_t> offsets_;  // the offset from each change on
  int32_t before_first_ = 0;
  std::optional<int32_t> after_last_;
};

// The DOS date word (clamped as DosDate clamps) of `local_seconds`, seconds
// since 1 Jan 1970 by the local clock.
uint16_t DosDateOfLocalSeconds(int64_t local_seconds);

// The civil date (proleptic Gregorian) of day `days` from 1 Jan 1970 on;
// `days` is not negative.
struct CivilDate {
  int64_t year = 1970;
  int month = 1;
  int day = 1;
};
CivilDate CivilDateOfDays(int64_t days);

}  // namespace vorn
