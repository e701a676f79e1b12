#include "platform/directory_search.h"

#include <algorithm>

#include "platform/dos_error.h"

namespace vorn {
namespace {

constexpr uint8_t kMaskable = kAttrHidden | kAttrSystem | kAttrDirectory;

}  // namespace

bool DirectorySearch::FindFirst(std::string_view pattern, uint8_t attribute_mask) {
  searching_ = false;
  has_found_ = false;

  // Every file of a list is looked up in the directory read for the one
  // before: that directory part needs no second look.
  std::string_view name;
  if (!InListedDirectory(pattern, &name)) {
    pattern = CutAtBlank(pattern);
    size_t split = pattern.find_last_of("\\/");
    std::string_view dir;
    if (split != std::string_view::npos) {
      dir = pattern.substr(0, split + 1);
      name = pattern.substr(split + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
      dir = pattern.substr(0, 2);
      name = pattern.substr(2);
    } else {
      dir = ".";
      name = pattern;
    }
    // Wildcards name files of one directory, never the directories on the way.
    if (HasWildcards(dir)) return false;
    if (!LoadListing(dir)) return false;
  }

  if (IsValidShortName(name)) {
    // The common case, a listed file: a valid 8.3 name is the name its
    // fields stand for, upper-cased.
    char upper[kMaxShortName];
    for (size_t i = 0; i < name.size(); ++i) upper[i] = DosUpper(name[i]);
    exact_name_ = PackName(std::string_view(upper, name.size()));
    wildcards_ = false;
  } else {
    pattern_ = ToShortNameFields(name);
    // A wildcard beyond a field's width is dropped with it: what counts is
    // whether the fields hold one.
    wildcards_ = std::find(pattern_.begin(), pattern_.end(), '?') != pattern_.end();
    if (!wildcards_) exact_name_ = PackName(FieldsToName(pattern_));
  }
  // Without wildcards an entry of the searched name has the pattern's
  // fields, and "*.*" matches every name: neither needs a comparison.
  compare_fields_ =
      wildcards_ && std::any_of(pattern_.begin(), pattern_.end(), [](char c) { return c != '?'; });
  mask_ = attribute_mask;
  searching_ = true;
  // Thousands of listed files are looked up in one directory: an exact name
  // is found in the sorted listing instead of by scanning it.
  position_ = wildcards_
                  ? 0
                  : static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), exact_name_) -
                                        keys_.begin());
  return Advance();
}

bool DirectorySearch::FindNext() {
  if (!searching_ || !has_found_) return false;
  ++position_;
  return Advance();
}

const DirEntry& DirectorySearch::found() const {
  static const DirEntry kNone;
  return has_found_ ? listing_[position_] : kNone;
}

int16_t DirectorySearch::Examine(FileInfo* info) {
  if (!has_found_) return kDosFileNotFound;
  return fs_.Examine(listing_dir_, listing_[position_], info);
}

bool DirectorySearch::InListedDirectory(std::string_view pattern, std::string_view* name) const {
  if (!listing_valid_ || !listing_dir_is_prefix_ || listing_creations_ != fs_.creations()) {
    return false;
  }
  if (pattern.substr(0, listing_dir_.size()) != listing_dir_) return false;
  // The directory part holds no blank (it was cut at one), so cutting the
  // rest is cutting the pattern; a separator in the rest would make the
  // directory part longer.
  std::string_view rest = pattern.substr(listing_dir_.size());
  size_t end = 0;
  for (; end < rest.size() && rest[end] != ' ' && rest[end] != '\0'; ++end) {
    if (rest[end] == '\\' || rest[end] == '/') return false;
  }
  *name = rest.substr(0, end);
  return true;
}

bool DirectorySearch::LoadListing(std::string_view dir) {
  if (listing_valid_ && listing_dir_ == dir && listing_creations_ == fs_.creations()) return true;
  listing_valid_ = false;
  listing_dir_.assign(dir);
  listing_dir_is_prefix_ = dir != ".";
  listing_creations_ = fs_.creations();
  keys_.clear();
  if (fs_.ListDirectory(listing_dir_, &listing_) != kDosOk) {
    listing_.clear();
    return false;
  }
  for (const DirEntry& entry : listing_) keys_.push_back(PackName(entry.name));
  listing_valid_ = true;
  return true;
}

bool DirectorySearch::Delivers(const DirEntry& entry) const {
  if ((entry.attributes & kAttrVolume) != 0) return false;
  if ((entry.attributes & kMaskable & ~mask_) != 0) return false;
  return !compare_fields_ || MatchesFields(pattern_, ToShortNameFields(entry.name));
}

bool DirectorySearch::Advance() {
  for (; position_ < listing_.size(); ++position_) {
    const DirEntry& entry = listing_[position_];
    // Without wildcards the matches are the run of entries of that name.
    if (!wildcards_ && keys_[position_] != exact_name_) break;
    if (Delivers(entry)) {
      has_found_ = true;
      return true;
    }
  }
  has_found_ = false;
  searching_ = false;
  return false;
}

}  // namespace vorn
