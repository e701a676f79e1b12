/*
 * Builds the DOSBox configuration path from HOME, leaving it empty when HOME is unset or empty.
 */
#include "platform/host_process/dosbox_directory.h"

#include "platform/host_process/environment.h"

namespace vorn {

DosboxDirectory DosboxConfigDirectory() {
  const std::string home = EnvironmentValue("HOME");
  return {home.empty() ? std::string() : home + "/.dosbox", "HOME", "~/.dosbox"};
}

}  // namespace vorn
