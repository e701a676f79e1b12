#pragma once

// A drive that is a disc image (platform/media/iso_image.h), served as the host
// file system serves a host directory: the same DOS paths, the same rules for
// the names a search delivers (8.3 names, upper case, sorted by upper-cased
// name and then by recorded name), every file read-only.
//
// The image is opened at the drive's first call: one that cannot be read is
// noted once (by the drive map) and makes every call give 3 "Path Not
// Found", as an unmapped drive does.
//
// A directory whose records cannot be read is left out: it lists as 3
// "Path Not Found", and is told once in a note and counted. Each directory
// read is indexed by its upper-cased names, so a name is found by a binary
// search even in a directory of tens of thousands of records; a few indexes
// are kept, as a walk comes back to the directories above it.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/drives/tree_drive.h"
#include "platform/media/iso_image.h"
#include "platform/paths/drive_map.h"

namespace vorn {

class ImageDrive : public TreeDrive {
 public:
  // The drive `letter` of `map`, the image at `path`.
  ImageDrive(char letter, std::string path, DriveMap& map);

  // Directories left out because their records could not be read.
  uint64_t unreadable_directories() const override { return unreadable_.size(); }

 private:
  bool Ready() override;
  const TreeDirectory* Root() override;
  const TreeDirectory* Subdirectory(const TreeEntry& entry, const DosPath& path,
                                    size_t count) override;
  int16_t OpenEntry(const TreeEntry& entry, const DosPath& path,
                    std::unique_ptr<File>* file) override;

  // The directory `dir` of the image, indexed; null when its records cannot
  // be read (noted once, as the first `count` components of `path`).
  const TreeDirectory* Index(const IsoDirectory& dir, const DosPath& path, size_t count);

  char letter_;
  std::string path_;
  DriveMap& map_;
  NoteFunction note_;
  bool opened_ = false;
  std::shared_ptr<const IsoImage> image_;  // null when it cannot be read

  // Each a directory's records by their extent (its id); an entry's id is
  // its extent too.
  std::vector<std::unique_ptr<TreeDirectory>> indexes_;  // newest first
  std::set<uint32_t> unreadable_;                        // extents noted already
};

}  // namespace vorn
