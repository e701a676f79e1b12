#include "platform/host_process/wall_clock.h"

#include <time.h>

#include <optional>

#include "platform/host_process/local_dates.h"

namespace vorn {

std::string LocalTimeNow() {
  const time_t now = ::time(nullptr);
  // By the zone the run's dates are worked out by, read once: the C
  // library's localtime would read the zone's file a second time.
  if (std::optional<std::string> text = LocalTimeTextIn(HostZoneOnce(), now)) return *text;
  tm local{};
  char text[64];
  if (::localtime_r(&now, &local) == nullptr ||
      ::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local) == 0) {
    return "unknown time";
  }
  return text;
}

}  // namespace vorn
