#pragma once

// DOS find first / find next over a FileSystem. The directory of the pattern
// is read once and kept while searches stay in it, so looking up every name
// of a list in one directory costs one read of that directory.
//
// A list may hold thousands of wildcard lines for one wide directory, so a
// search looks only where its matches can be, in listing order: an exact
// name in its run of the sorted listing, a pattern with a fixed start of its
// name in the run of names with that start, one with a fixed extension among
// the entries of that extension, one whose fixed characters follow a "?"
// ("?0012345.ZIP") among the entries with those characters there,
// whichever is fewest. The entries' name fields and the indexes by
// extension and by the characters from a place in the name are made once
// per listing, when a search first needs them, and a pattern searched again
// finds its first match at once.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/creation_count.h"
#include "platform/dos/dos_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

class DirectorySearch {
 public:
  // `creations` counts the files made on `fs`: a listing read before one
  // was made is read again.
  DirectorySearch(FileSystem& fs, const CreationCount& creations)
      : fs_(fs), creations_(creations) {}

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
  // Makes the listing of the pattern's directory the kept one; *name is
  // the pattern's name part. False when it cannot be read.
  bool LoadPatternDirectory(std::string_view pattern, std::string_view* name);
  // exact_name_, or pattern_ and whether its fields hold wildcards, for
  // the name part `name`.
  void SetNamePattern(std::string_view name);
  // The first match of a wildcard pattern that compares fields, remembered
  // for the pattern searched again.
  bool FirstWildcardMatch();
  // Makes `dir`'s listing the kept one, reading it unless the kept one is
  // of that directory and nothing was created since.
  bool LoadListing(std::string_view dir);
  // Where a wildcard search looks: walk_, and its bounds.
  void PlanWildcardWalk();
  // fields_ and by_extension_, for the kept listing.
  void IndexFields();
  // by_place_[place], for the kept listing.
  const std::vector<uint32_t>& IndexFromPlace(size_t place);
  // Where the fixed characters that follow a "?" in the name field narrow
  // the walk more than the plan made so far (the name's first
  // `fixed_start` characters fixed): candidates_ then.
  void PlanCandidates(size_t fixed_start);
  // Whether the walk goes through a list of positions (cursor_).
  bool WalksPositions() const { return walk_ == Walk::kExtension || walk_ == Walk::kCandidates; }
  const std::vector<uint32_t>& Positions() const {
    return walk_ == Walk::kExtension ? by_extension_ : candidates_;
  }
  // Whether the search delivers the entry at `position`.
  bool Delivers(size_t position) const;
  // The listing position the walk is at; false past its end.
  bool Current(size_t* position) const;
  // Moves to the first delivered entry from the walk's place on.
  bool Advance();

  // How a search walks the listing, always in its order.
  enum class Walk {
    kRun,         // from position_ while the entry has the exact name
    kRange,       // positions [position_, end_)
    kExtension,   // by_extension_[cursor_, end_)
    kCandidates,  // candidates_[cursor_, end_)
  };
  struct PatternHash {
    size_t operator()(const PackedName& key) const {
      return std::hash<uint64_t>{}(key.high ^ (key.low * 0x9E3779B97F4A7C15u));
    }
  };

  FileSystem& fs_;
  const CreationCount& creations_;
  std::vector<DirEntry> listing_;
  std::vector<PackedName> keys_;  // of listing_'s names, for the binary search
  // Made when a search first compares fields in the kept listing: each
  // entry's name fields, and the positions ordered by extension field and
  // then by position.
  bool fields_valid_ = false;
  std::vector<ShortNameFields> fields_;
  std::vector<uint32_t> by_extension_;
  // By place in the name field (1 to 7; made as searches need them): the
  // positions ordered by the fields' characters from that place on, and
  // then by position.
  std::array<std::vector<uint32_t>, kShortBaseWidth> by_place_;
  // The positions a wildcard search looks at, in listing order.
  std::vector<uint32_t> candidates_;
  // The first match of each wildcard search in the kept listing: by the
  // pattern's fields and the attribute mask, its position or kNoMatch.
  static constexpr uint32_t kNoMatch = UINT32_MAX;
  std::unordered_map<PackedName, uint32_t, PatternHash> first_matches_;
  std::string listing_dir_;  // the directory part as the pattern gave it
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
  Walk walk_ = Walk::kRun;
  size_t position_ = 0;  // the next entry to look at
  size_t cursor_ = 0;    // in by_extension_, for Walk::kExtension
  size_t end_ = 0;
  bool searching_ = false;
  bool has_found_ = false;
};

}  // namespace vorn
