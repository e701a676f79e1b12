#pragma once

// A drive that is a disc image (platform/iso_image.h), served as the host
// file system serves a host directory: the same DOS paths, the same rules for
// the names a search delivers (8.3 names, upper case, sorted by upper-cased
// name and then by recorded name), every file read-only.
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

#include "platform/dos_name.h"
#include "platform/drive_map.h"
#include "platform/file_system.h"
#include "platform/iso_image.h"

namespace vorn {

class ImageDrive {
 public:
  // `letter`: the drive it serves, for the notes.
  ImageDrive(std::unique_ptr<IsoImage> image, char letter, NoteFunction note);

  // The path's components are those below the drive's root.
  int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file);
  int16_t ListDirectory(const DosPath& dir, uint64_t listing, std::vector<DirEntry>* entries);
  int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info);
  int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode);

  // Directories left out because their records could not be read.
  uint64_t unreadable_directories() const { return unreadable_.size(); }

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
  // The directory the first `count` components of `path` name.
  int16_t Locate(const DosPath& path, size_t count, const Indexed** dir);
  // The record of `dir` that `component` (upper case) names: the one with
  // exactly those bytes, else the first in byte order that upper-cases to it.
  static const IsoEntry* Lookup(const Indexed& dir, const std::string& component);

  std::shared_ptr<const IsoImage> image_;
  char letter_;
  NoteFunction note_;
  uint64_t device_;  // the identity's device part of every directory here

  std::vector<std::unique_ptr<Indexed>> indexes_;  // newest first
  std::set<uint32_t> unreadable_;                  // extents noted already
};

}  // namespace vorn
