#pragma once

// The DOS error number for the errno of a failed host call.

#include <cstdint>
#include <string>

namespace vorn {

// What the failed call was reaching for. Reaching an entry, a missing one
// (ENOENT) is 2. Reaching a directory on the way to something, whatever
// makes the path missing or unusable is 3, while the host's own shortages
// (permission, descriptors, memory) keep their numbers.
enum class HostErrorContext {
  kEntry,
  kDirectory,
};

// The host's own words for an errno ("Input/output error").
std::string HostReason(int error);
// Whether the host's words say more than the DOS error number the errno
// maps onto: a device error or a full disk, but not a missing file, a
// permission, a lock or a directory in the way.
bool SaysMoreThanDos(int error);

int16_t DosErrorFromErrno(int error, HostErrorContext context = HostErrorContext::kEntry);

}  // namespace vorn
