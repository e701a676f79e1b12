/*
 * Turns Unix times into DOS date words and readable text by a zone table instead of localtime.
 * HostZoneOnce picks the zone from TZ and TZDIR through LoadZone and keeps it for the process, so
 * a later change of TZ does not reach the table. LocalDosDate hands that zone to DosDateIn, which
 * falls back to DosDateFromTime when there is no zone or the zone has no offset for the moment.
 */
#include "platform/host_process/local_dates.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos_name.h"
#include "platform/host_files/whole_host_file.h"
#include "platform/host_process/environment.h"

namespace vorn {
namespace {

// Zone files are a few kilobytes; a larger file is not one.
constexpr size_t kMaxZoneFile = 1024 * 1024;

std::optional<ZoneOffsets> LoadFile(const std::string& path) {
  std::string bytes, why;
  if (!ReadWholeHostFile(path, kMaxZoneFile, &bytes, &why)) return std::nullopt;
  return ZoneOffsets::FromTzif(bytes);
}

std::optional<ZoneOffsets> HostZone() {
  // getenv is asked directly because EnvironmentValue gives the same empty string for an unset TZ
  // (/etc/localtime) and an empty one (UTC).
  const bool unset = std::getenv("TZ") == nullptr;
  std::string dir = EnvironmentValue("TZDIR");
  if (dir.empty()) dir = "/usr/share/zoneinfo";
  return LoadZone(unset, EnvironmentValue("TZ"), dir);
}

}  // namespace

std::optional<ZoneOffsets> LoadZone(bool unset, const std::string& tz,
                                    const std::string& zone_dir) {
  if (unset) return LoadFile("/etc/localtime");
  if (tz.empty()) return ZoneOffsets::Utc();
  std::string name = tz.front() == ':' ? tz.substr(1) : tz;
  if (name.empty()) return ZoneOffsets::Utc();
  return LoadFile(name.front() == '/' ? name : zone_dir + "/" + name);
}

uint16_t DosDateIn(const std::optional<ZoneOffsets>& zone, int64_t unix_seconds) {
  if (zone) {
    if (std::optional<int32_t> offset = zone->OffsetAt(unix_seconds)) {
      // Far outside the DOS range the sum is not needed: it is clamped.
      if (unix_seconds < -(int64_t{1} << 40)) return DosDateOfLocalSeconds(-1);
      if (unix_seconds > (int64_t{1} << 40)) return DosDateOfLocalSeconds(int64_t{1} << 40);
      return DosDateOfLocalSeconds(unix_seconds + *offset);
    }
  }
  return DosDateFromTime(unix_seconds);
}

uint16_t LocalDosDate(int64_t unix_seconds) { return DosDateIn(HostZoneOnce(), unix_seconds); }

const std::optional<ZoneOffsets>& HostZoneOnce() {
  static const std::optional<ZoneOffsets> zone = HostZone();
  return zone;
}

std::optional<std::string> LocalTimeTextIn(const std::optional<ZoneOffsets>& zone,
                                           int64_t unix_seconds) {
  if (!zone) return std::nullopt;
  const std::optional<int32_t> offset = zone->OffsetAt(unix_seconds);
  // The local sum is tested, not the UTC time, since a negative one would make the division and
  // remainder below go wrong: time 0 at offset -3600 gives nothing.
  if (!offset || unix_seconds + *offset < 0) return std::nullopt;
  constexpr int64_t kDay = 86400;
  const int64_t local = unix_seconds + *offset;
  const CivilDate date = CivilDateOfDays(local / kDay);
  const int64_t second_of_day = local % kDay;
  // The sign is taken off first so that hours and minutes split evenly: -12600 becomes 210 minutes
  // and prints as -0330.
  const int32_t minutes_east = (*offset < 0 ? -*offset : *offset) / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d %c%02d%02d",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                static_cast<int>(second_of_day % 60), *offset < 0 ? '-' : '+', minutes_east / 60,
                minutes_east % 60);
  return std::string(text);
}

}  // namespace vorn
