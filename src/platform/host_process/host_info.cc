/*
 * Copies uname's system, release and machine fields; if the call fails, all three read "unknown".
 */
#include "platform/host_process/host_info.h"

#include <sys/utsname.h>

namespace vorn {

HostInfo ReadHostInfo() {
  struct utsname names;
  if (uname(&names) != 0) return HostInfo{"unknown", "unknown", "unknown"};
  return HostInfo{names.sysname, names.release, names.machine};
}

}  // namespace vorn
