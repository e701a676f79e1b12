// DOSBox on Windows keeps its configuration in %LOCALAPPDATA%\DOSBox.

#include "platform/host_process/dosbox_directory.h"

#include "platform/host_files/host_path_syntax.h"
#include "platform/host_process/environment.h"

namespace vorn {

DosboxDirectory DosboxConfigDirectory() {
  const std::string local = EnvironmentValue("LOCALAPPDATA");
  if (local.empty()) return {"", "LOCALAPPDATA", "%LOCALAPPDATA%\\DOSBox"};
  const std::string path = HostPathFromUser(local) + "/DOSBox";
  return {path, "LOCALAPPDATA", NativePath(path)};
}

}  // namespace vorn
