// The local time on Windows, its offset from UTC worked out here: the C
// library's %z gives the zone's name there, not its offset.

#include "platform/host_process/wall_clock.h"

#include <time.h>

#include <cstdio>

namespace vorn {

std::string LocalTimeNow() {
  const time_t now = ::time(nullptr);
  tm local{};
  char text[64];
  if (::localtime_r(&now, &local) == nullptr ||
      ::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return "unknown time";
  }
  tm as_utc = local;
  const long long offset = static_cast<long long>(_mkgmtime(&as_utc) - now) / 60;
  const long long minutes = offset < 0 ? -offset : offset;
  char zone[16];
  std::snprintf(zone, sizeof zone, " %c%02lld%02lld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(text) + zone;
}

}  // namespace vorn
