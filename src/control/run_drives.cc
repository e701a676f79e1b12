/*
 * Builds the map from drive letters to host paths that a run uses, and words the notes on drives
 * whose mount shows other file names than DOS would. RunDrives settles which configuration
 * applies, asking DosboxOwnConfig for the default one, reads it, and lays the environment's
 * entries over its drives through MergeDrives. A false return means that a configuration was asked
 * for but could not be had. DiscNameNotes works apart from this, on a map and a mount list handed
 * to it, and returns its notes instead of sending them out.
 */
#include "control/run_drives.h"

#include "control/dosbox_config.h"
#include "control/dosbox_config_choice.h"
#include "platform/host_files/host_path_syntax.h"
#include "platform/host_process/disc_name_mounts.h"
#include "platform/host_process/dosbox_directory.h"
#include "platform/host_process/environment.h"
#include "platform/paths/drive_map.h"

namespace vorn {

std::map<char, std::string> MergeDrives(const std::map<char, std::string>& configured,
                                        const std::map<char, std::string>& variables) {
  std::map<char, std::string> drives = configured;
  // Assignment, unlike emplace, replaces an entry already there: configured C=/c and D=/a with a
  // variable D=/b give C=/c and D=/b.
  for (const auto& [letter, path] : variables) drives[letter] = path;
  return drives;
}

// The configuration of DOSBox's own directory, for --dosbox-conf without a
// file, with a note of which it is. False, the reason noted, when there is
// none.
bool DosboxOwnConfig(Notes& notes, std::string* path) {
  const DosboxDirectory dir = DosboxConfigDirectory();
  const std::string looked =
      "--dosbox-conf without a file looks for DOSBox's configuration in " + dir.shown + ", but ";
  if (dir.path.empty()) {
    notes.Note(looked + dir.variable + " is not set: nothing was imported");
    return false;
  }
  DosboxConfigChoice choice;
  std::string why;
  if (!ChooseDosboxConfig(dir.path, &choice, &why)) {
    notes.Note(looked + "it cannot be read (" + why + "): nothing was imported");
    return false;
  }
  // A directory that was read but holds no match leaves the path empty. This has to fail here,
  // because RunDrives takes an empty path to mean that no configuration was wanted.
  if (choice.path.empty()) {
    notes.Note(looked + "it holds no dosbox-*.conf: nothing was imported");
    return false;
  }
  *path = choice.path;
  notes.Note("DOSBox configuration " + NativePath(choice.path) +
             (choice.count > 1 ? ", the newest of the " + std::to_string(choice.count) +
                                     " dosbox-*.conf in " + dir.shown
                               : std::string()));
  return true;
}

bool RunDrives(const std::string& dosbox_conf, bool dosbox_conf_default, Notes& notes,
               std::map<char, std::string>* drives) {
  // Stored in the result before anything can fail, so after a false return the map holds the
  // variables' entries alone.
  std::map<char, std::string> variables = DriveMap::EntriesFromEnvironment();
  *drives = variables;
  // A file given with the option wins over VORN_DOSBOX_CONF; so does the option without a file,
  // since DosboxOwnConfig overwrites the path taken from the variable.
  std::string path = dosbox_conf.empty() ? EnvironmentValue("VORN_DOSBOX_CONF") : dosbox_conf;
  if (dosbox_conf.empty() && dosbox_conf_default && !DosboxOwnConfig(notes, &path)) return false;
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
  // Noted but no failure: the merge below then yields just the variables' entries.
  if (read.drives.empty()) {
    notes.Note("the DOSBox configuration " + path +
               " maps no drive: its [autoexec] section holds no mount or imgmount line that "
               "can be mapped");
  }
  std::map<char, std::string> configured;
  // If a letter occurs twice in the configuration, emplace keeps its first path.
  for (const DosboxDrive& drive : read.drives) configured.emplace(drive.letter, drive.path);
  *drives = MergeDrives(configured, variables);
  return true;
}

std::vector<std::string> DiscNameNotes(const std::map<char, std::string>& drives,
                                       const std::vector<MountEntry>& mounts) {
  if (mounts.empty()) return {};
  std::vector<std::string> notes;
  for (const auto& [letter, path] : drives) {
    // An image file is read as DOS reads it.
    const std::string dir = ResolvedDirectory(path);
    // Without a resolved directory there is no mount to look up, so the drive gets no note.
    if (dir.empty()) continue;
    const MountEntry* mount = MountHolding(mounts, dir);
    if (mount == nullptr || !ShowsOtherDiscNames(*mount)) continue;
    const std::string drive = std::string(1, letter) + ":";
    notes.push_back("drive " + drive + " (" + path + ") is on the " + mount->type + " mount at " +
                    mount->mount_point +
                    ", which shows the disc's Rock Ridge or Joliet names, where DOS would see the "
                    "primary volume's 8.3 names: name the image file as the drive "
                    "(VORN_DRIVE_" +
                    std::string(1, letter) + "=/path/to/disc.iso)" +
                    // Only the kernel's iso9660 takes options that hide those names.
                    (mount->type == "iso9660" ? std::string(", or mount it with -o norock,nojoliet")
                                              : std::string()));
  }
  return notes;
}

}  // namespace vorn
