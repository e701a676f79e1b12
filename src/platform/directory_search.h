#pragma once

// DOS find first / find next over a FileSystem. The directory of the pattern
// is read once and kept while searches stay in it, so looking up every name
// of a list in one directory costs one read of that directory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vorn {

class DirectorySearch {
 public:
  explicit DirectorySearch(FileSystem& fs) : fs_(fs) {}

  // Starts a search for `pattern`: a DOS path whose last component may hold
  // "*" and "?". Hidden, system and directory entries are delivered only when
  // their bit is in `attribute_mask`; volume labels never. False when nothing
  // matches or the directory cannot be read.
  bool FindFirst(std::string_view pattern, uint8_t attribute_mask);
  // The next match of the current search; false when there is none.
  bool FindNext();

  // The entry that the last successful FindFirst or FindNext delivered.
  const DirEntry& found() const;
  // Size and date of that entry.
  int16_t Examine(FileInfo* info);

 private:
  FileSystem& fs_;
  // implementation state: the cached listing, its directory, the pattern
  // fields, the mask and the position of the search.
};

}  // namespace vorn
