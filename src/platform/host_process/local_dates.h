#pragma once

// DOS dates of host times by the host's local time zone (TZ, else
// /etc/localtime), from the zone's offsets loaded once on first use: the
// workers that stat files and read archives in parallel do not queue on
// the C library's time-zone lock. A zone not read so (a TZ rule with
// summer time, a missing file) and the moments past a zone's listed changes
// whose rule keeps summer time are left to localtime.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/zone_offsets.h"

namespace vorn {

// The DOS date word of `unix_seconds` by the local calendar.
uint16_t LocalDosDate(int64_t unix_seconds);

// The host's zone that LocalDosDate works by, loaded once by whichever
// thread asks first.
const std::optional<ZoneOffsets>& HostZoneOnce();

// `unix_seconds` by `zone` as "YYYY-MM-DD HH:MM:SS +HHMM"; nothing where
// the zone does not tell, or before 1970.
std::optional<std::string> LocalTimeTextIn(const std::optional<ZoneOffsets>& zone,
                                           int64_t unix_seconds);

// The same by `zone`, localtime where it does not tell.
uint16_t DosDateIn(const std::optional<ZoneOffsets>& zone, int64_t unix_seconds);

// The zone a TZ value names as the C library reads it: "" is UTC, a name
// (after an optional ":") is a file of `zone_dir` or, beginning with "/",
// a path; `unset` stands for no TZ at all (/etc/localtime). Nothing when
// the file cannot be read as a zone.
std::optional<ZoneOffsets> LoadZone(bool unset, const std::string& tz, const std::string& zone_dir);

}  // namespace vorn
