#pragma once

// What every read-only tree drive (a disc image, an archive) does alike:
// DOS paths followed from the root through sorted directories
// (platform/drives/tree_directory.h), each component found as a DOS search
// finds it, listings, examines and identities from those directories, and
// no write. What stands behind the tree is the drive's own: where its
// directories come from, and how a file of it is opened.
//
// A tree that cannot be read at all (Ready is false, told once by the
// drive) makes every call give 3 "Path Not Found", as an unmapped drive
// does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"
#include "platform/drives/drive.h"
#include "platform/drives/tree_directory.h"

namespace vorn {

class TreeDrive : public Drive {
 public:
  int16_t Open(const DosPath& path, OpenMode mode, std::unique_ptr<File>* file) final;
  // Read-only: 5.
  int16_t Create(const DosPath& path, std::unique_ptr<File>* made) final;
  int16_t ListDirectory(const DosPath& dir, std::vector<DirEntry>* entries) final;
  int16_t Examine(const DosPath& dir, const DirEntry& entry, FileInfo* info) final;
  int16_t IdentifyDirectory(const DosPath& dir, uint64_t* device, uint64_t* inode) final;
  // The read-ahead leaves it alone (read_ahead_use() is kNone): a tree is
  // read through the drive's own cache, not thread by thread.

 protected:
  // `device`: the device part of every directory's identity, one that no
  // host directory nor another drive has.
  explicit TreeDrive(uint64_t device) : device_(device) {}

  // Whether the tree can be read, opening it at the first call.
  virtual bool Ready() = 0;
  // The root; the directory `entry` (a directory of the tree) leads to,
  // reached as the first `count` components of `path`. Null when its
  // records cannot be read (the drive tells it). What they give lasts
  // until the next call of either.
  virtual const TreeDirectory* Root() = 0;
  virtual const TreeDirectory* Subdirectory(const TreeEntry& entry, const DosPath& path,
                                            size_t count) = 0;
  // Opens `entry`, a file of the tree that `path` names, for reading.
  virtual int16_t OpenEntry(const TreeEntry& entry, const DosPath& path,
                            std::unique_ptr<File>* file) = 0;

 private:
  // The directory the first `count` components of `path` name.
  int16_t Locate(const DosPath& path, size_t count, const TreeDirectory** dir);

  uint64_t device_;
};

}  // namespace vorn
