#include "platform/host_process/wall_clock.h"

#include <time.h>

namespace vorn {

std::string LocalTimeNow() {
  const time_t now = ::time(nullptr);
  tm local{};
  char text[64];
  if (::localtime_r(&now, &local) == nullptr ||
      ::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local) == 0) {
    return "unknown time";
  }
  return text;
}

}  // namespace vorn
