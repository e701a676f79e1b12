#pragma once

// One directory of a read-only tree (a disc image's, an archive's): its
// entries sorted by upper-cased name, then by stored name, so that a name
// is found by a binary search even among tens of thousands, and a listing
// is delivered in the order a DOS search gives.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

struct TreeEntry {
  std::string name;   // as stored (an image's with no ";1" and no trailing point)
  std::string upper;  // DosUpper(name)
  bool directory = false;
  bool hidden = false;
  bool encrypted = false;  // an archive's member that needs a password
  uint64_t size = 0;
  uint16_t date = 0;  // DOS date
  // A directory: its identity on the drive (TreeDirectory::id); a file:
  // what its drive opens it by (an extent, a member's number).
  uint64_t id = 0;
};

class TreeDirectory {
 public:
  // Sorts entries (once they are all in).
  void Sort();
  // The entry that `component` (upper case) names: the one with exactly
  // those bytes, else the first in byte order that upper-cases to it.
  const TreeEntry* Lookup(const std::string& component) const;
  // The entry a listing delivered as `entry` (its name and host name).
  const TreeEntry* Find(const DirEntry& entry) const;
  // The entries with valid 8.3 names, in order, as one listing of
  // `device`; a long name is there to open but never listed.
  void List(uint64_t device, std::vector<DirEntry>* listed) const;

  uint64_t id = 0;  // the inode part of the directory's identity
  std::vector<TreeEntry> entries;
};

}  // namespace vorn
