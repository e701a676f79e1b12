#pragma once

// The drives a DOSBox configuration mounts: the `mount` and `imgmount`
// lines of its [autoexec] section, taken as DOSBox takes them.
//
//   mount c "/home/sysop/My BBS"              a directory drive
//   MOUNT E /media/cdrom -t cdrom -label CD   a directory drive as well
//   imgmount d ~/discs/a.iso b.iso -t iso     an image drive: the first image
//   imgmount a tools.img -t floppy            not mapped (a note)
//
// Commands and options in any case; a word in double quotes may hold
// blanks; "~" is the home directory; a relative path is taken from the
// configuration file's directory. The first mount of a letter wins, as a
// later one fails in DOSBox.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class DosboxDriveKind { kDirectory, kImage };

struct DosboxDrive {
  char letter = 0;  // 'A' to 'Z'
  std::string path;
  DosboxDriveKind kind = DosboxDriveKind::kDirectory;

  friend bool operator==(const DosboxDrive&, const DosboxDrive&) = default;
};

struct DosboxDrives {
  std::vector<DosboxDrive> drives;  // in the order of their lines
  // A line each that was not mapped, or not all of it: "line 12: ...".
  std::vector<std::string> notes;
};

// From the text of a configuration file that lies in `config_dir`, with
// `home` the user's home directory.
DosboxDrives ParseDosboxConfig(std::string_view text, std::string_view config_dir,
                               std::string_view home);

// Reads the configuration file at `path` and parses it. False and *why
// when it cannot be read.
bool ReadDosboxConfig(const std::string& path, std::string_view home, DosboxDrives* drives,
                      std::string* why);

}  // namespace vorn
