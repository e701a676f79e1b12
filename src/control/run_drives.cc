#include "control/run_drives.h"

#include "control/dosbox_config.h"
#include "platform/drive_map.h"
#include "platform/environment.h"

namespace vorn {

std::map<char, std::string> MergeDrives(const std::map<char, std::string>& configured,
                                        const std::map<char, std::string>& variables) {
  std::map<char, std::string> drives = configured;
  for (const auto& [letter, path] : variables) drives[letter] = path;
  return drives;
}

bool RunDrives(const std::string& dosbox_conf, Notes& notes, std::map<char, std::string>* drives) {
  std::map<char, std::string> variables = DriveMap::EntriesFromEnvironment();
  *drives = variables;
  std::string path = dosbox_conf.empty() ? EnvironmentValue("VORN_DOSBOX_CONF") : dosbox_conf;
  if (path.empty()) return true;

  DosboxDrives read;
  std::string why;
  if (!ReadDosboxConfig(path, EnvironmentValue("HOME"), &read, &why)) {
    notes.Note("the DOSBox configuration " + path + " cannot be read (" + why +
               "): nothing was imported");
    return false;
  }
  for (const std::string& note : read.notes)
    notes.Note("DOSBox configuration " + path + ", " + note);
  if (read.drives.empty()) {
    notes.Note("the DOSBox configuration " + path +
               " maps no drive: its [autoexec] section holds no mount or imgmount line that "
               "can be mapped");
  }
  std::map<char, std::string> configured;
  for (const DosboxDrive& drive : read.drives) configured.emplace(drive.letter, drive.path);
  *drives = MergeDrives(configured, variables);
  return true;
}

}  // namespace vorn
