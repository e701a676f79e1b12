/*
 * Holds at most one open file with the path it was created as; Take moves it out on a match and
 * closes it otherwise.
 */
#include "platform/dos/created_file_hand_off.h"

namespace vorn {

void CreatedFileHandOff::Keep(const DosPath& path, std::unique_ptr<File> file) {
  file_ = std::move(file);
  // path_ may keep an old value here, since Take tests file_ before it compares paths.
  if (!file_) return;
  path_.drive = path.drive;
  path_.components.assign(path.components.begin(), path.components.end());
}

bool CreatedFileHandOff::Take(const DosPath& path, std::unique_ptr<File>* file) {
  const bool same = file_ && path.drive == path_.drive && path.components == path_.components;
  if (same) {
    *file = std::move(file_);
  } else {
    file_.reset();
  }
  return same;
}

}  // namespace vorn
