/*
 * Turns getenv's null into an empty string, so unset and empty look alike.
 */
#include "platform/host_process/environment.h"

#include <stdlib.h>

namespace vorn {

std::string EnvironmentValue(const char* name) {
  const char* value = ::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace vorn
