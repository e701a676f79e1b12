#pragma once

// The drive map of a run: the drives that a DOSBox configuration mounts
// (control/dosbox_config.h), the file given with --dosbox-conf or else the
// one VORN_DOSBOX_CONF names, and over them the VORN_DRIVE_X variables, each
// of which wins for its drive.

#include <map>
#include <string>
#include <vector>

#include "platform/dos/notes.h"
#include "platform/host_process/mount_table.h"

namespace vorn {

// `dosbox_conf`: the --dosbox-conf value, empty when not given;
// `dosbox_conf_default` when it was given without a file, which stands for
// the newest configuration where DOSBox keeps its own
// (control/dosbox_config_choice.h). What the configuration cannot map goes
// to `notes`. False, the reason noted, when a configuration is named but
// cannot be read or found: a run with half its drives would import from the
// wrong places.
bool RunDrives(const std::string& dosbox_conf, bool dosbox_conf_default, Notes& notes,
               std::map<char, std::string>* drives);

// The same from a configuration's drives and the variables' entries.
std::map<char, std::string> MergeDrives(const std::map<char, std::string>& configured,
                                        const std::map<char, std::string>& variables);

// A note for every drive whose host directory is on a mount that shows a
// disc's Rock Ridge or Joliet names (platform/host_process/disc_name_mounts.h), where
// DOS sees the primary volume's 8.3 names; `mounts` as the host lists them.
std::vector<std::string> DiscNameNotes(const std::map<char, std::string>& drives,
                                       const std::vector<MountEntry>& mounts);

}  // namespace vorn
