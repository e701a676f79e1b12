#pragma once

// DOS find first / find next over a FileSystem. The directory of the pattern
// is read once and kept while searches stay in it, so looking up every name
// of a list in one directory costs one read of that directory.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace vorn {

class DirectorySearch {
 public:
  explicit DirectorySearch(FileSystem& fs) : fs_(fs) {}

  FileSystem& file_system() { return fs_; }

  // Starts a search for `pattern`: a DOS path whose last component may hold
  // "*" and "?". Hidden, system and directory entries are delivered only when
  // their bit is in `attribute_mask`; volume labels never. False when nothing
  // matches or the directory cannot be read.
  bool FindFirst(std::string_view pattern, uint8_t attribute_mask);
  // The next match of the current search; false when there is none.
  bool FindNext();

  // The entry that the last successful FindFirst or FindNext delivered; an
  // empty entry when there is none. Valid until the next FindFirst.
  const DirEntry& found() const;
  // Size and date of that entry.
  int16_t Examine(FileInfo* info);

 private:
  // When `pattern` names a file of the kept listing's directory, spelt as
  // the pattern that read it spelt that directory: *name is its name part.
  bool InListedDirectory(std::string_view pattern, std::string_view* name) const;
  // Makes `dir`'s listing the kept one, reading it unless the kept one is
  // of that directory and nothing was created since.
  bool LoadListing(std::string_view dir);
  // Whether the search delivers the entry.
  bool Delivers(const DirEntry& entry) const;
  // Moves to the first delivered entry from position_ on.
  bool Advance();

  FileSystem& fs_;
  std::vector<DirEntry> listing_;
  std::vector<PackedName> keys_;  // of listing_'s names, for the binary search
  std::string listing_dir_;       // the directory part as the pattern gave it
  // Whether listing_dir_ is the pattern's own text (not "." put for a bare
  // name), so a later pattern that begins with it is in that directory.
  bool listing_dir_is_prefix_ = false;
  bool listing_valid_ = false;
  uint64_t listing_creations_ = 0;

  ShortNameFields pattern_{};
  bool wildcards_ = false;
  bool compare_fields_ = false;  // whether an entry's name must be matched field by field
  PackedName exact_name_;        // without wildcards: the name searched for
  uint8_t mask_ = 0;
  size_t position_ = 0;  // the next entry to look at
  bool searching_ = false;
  bool has_found_ = false;
};

}  // namespace vorn
