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

#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/drives/drive.h"
#include "platform/media/iso_image.h"
#include "platform/paths/drive_map.h"

namespace vorn {

class ImageDrive : public Drive {
 public:
  // The drive `letter` of `map`, the image at `path`.
  ImageDrive(char letter, std::string path, DriveMap& map);

  int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) override;
  // Read-only media: 5.
  int16_t Create(const DosPath& path, std::unique_ptr<File>* made) override;
  int16_t ListDirectory(const DosPath& dir, std::vector<DirEntry>* entries) override;
  int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info) override;
  int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode) override;
  // The read-ahead leaves it alone (read_ahead_use() is kNone): an image is
  // read through one cache of directories, not thread by thread.

  // Directories left out because their records could not be read.
  uint64_t unreadable_directories() const override { return unreadable_.size(); }

 private:
  // A directory's records, and their positions sorted by upper-cased name,
  // then by recorded name.
  struct Indexed {
    uint32_t extent = 0;
    std::shared_ptr<const IsoEntries> entries;
    std::vector<std::string> upper;  // of each record, in recorded order
    std::vector<uint32_t> order;
  };

  // The directory `dir` of the image, indexed; null when its records cannot
  // be read (noted once, as the first `count` components of `path`).
  const Indexed* Index(const IsoDirectory& dir, const DosPath& path, size_t count);
  // Whether the image is open, opening it at the first call.
  bool Ready();
  // The directory the first `count` components of `path` name.
  int16_t Locate(const DosPath& path, size_t count, const Indexed** dir);
  // The record of `dir` that `component` (upper case) names: the one with
  // exactly those bytes, else the first in byte order that upper-cases to it.
  static const IsoEntry* Lookup(const Indexed& dir, const std::string& component);

  char letter_;
  std::string path_;
  DriveMap& map_;
  NoteFunction note_;
  bool opened_ = false;
  std::shared_ptr<const IsoImage> image_;  // null when it cannot be read
  uint64_t device_;                        // the identity's device part of every directory here

  std::vector<std::unique_ptr<Indexed>> indexes_;  // newest first
  std::set<uint32_t> unreadable_;                  // extents noted already
};

}  // namespace vorn
