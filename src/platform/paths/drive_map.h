#pragma once

// The DOS drives and the host path behind each. Drive X: is what an entry
// names (VORN_DRIVE_X): a host directory, or a file that is a drive of its
// own (platform/drives/make_drive.h makes each); the current drive is the mapped
// drive whose directory holds the working directory (the deepest one), else
// the host's root "/" stands for the current drive's root. Trouble with a
// drive (unmapped, mapped to no existing directory, an image that cannot be
// read) is noted once per drive.
//
// Entries come from the environment; another source (an emulator's
// configuration) can supply the same map.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/dos/dos_name.h"

namespace vorn {

// Receives a one-line note for the user, without prefix or line end.
using NoteFunction = std::function<void(std::string_view)>;

struct DriveEntry {
  // The real path of the drive's root on the host, or of its file.
  std::string host_path;
};

class DriveMap {
 public:
  // `entries`: the host path of each mapped drive letter (a relative path
  // is taken from `cwd`, the host's working directory).
  DriveMap(const std::map<char, std::string>& entries, const std::string& cwd, NoteFunction note);
  // The drives and current directory of `resolved`, their paths not looked
  // up again (a worker's map, the same as the run's), with their trouble
  // told to `note`.
  DriveMap(const DriveMap& resolved, NoteFunction note);

  // The entries that VORN_DRIVE_A .. VORN_DRIVE_Z give.
  static std::map<char, std::string> EntriesFromEnvironment();
  // The host's working directory; "/" when it cannot be told.
  static std::string WorkingDirectory();

  // The current drive (0 for the host's root) and its current directory.
  const DosPath& current() const { return current_; }

  const NoteFunction& note() const { return note_; }

  // The drive of `letter` (0: the host's root); null for an unmapped one,
  // which is noted the first time.
  const DriveEntry* Find(char letter);
  // The drive's root turned out not to be an existing directory: noted the
  // first time.
  void NoteUnusable(char letter);
  // The drive's image cannot be read, for the reason `why`: noted the first
  // time.
  void NoteUnusableImage(char letter, std::string_view why);

 private:
  std::map<char, DriveEntry> drives_;
  std::array<bool, 26> noted_{};  // drives whose trouble was told already
  DosPath current_;
  NoteFunction note_;
};

}  // namespace vorn
