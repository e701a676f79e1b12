#include "platform/directory_search.h"

#include <algorithm>

#include "platform/dos_error.h"

namespace vorn {
namespace {

constexpr uint8_t kMaskable = kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 3;

}  // namespace

bool DirectorySearch::FindFirst(std::string_view pattern, uint8_t attribute_mask) {
  searching_ = false;
  has_found_ = false;
  std::string_view name;
  if (!LoadPatternDirectory(pattern, &name)) return false;
  SetNamePattern(name);
  mask_ = attribute_mask;
  searching_ = true;
  if (!wildcards_) {
    // Thousands of listed files are looked up in one directory: an exact
    // name is found in the sorted listing instead of by scanning it.
    walk_ = Walk::kRun;
    position_ = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), exact_name_) -
                                    keys_.begin());
    end_ = listing_.size();
    return Advance();
  }
  walk_ = Walk::kRange;
  position_ = 0;
  end_ = listing_.size();
  return compare_fields_ ? FirstWildcardMatch() : Advance();
}

bool DirectorySearch::LoadPatternDirectory(std::string_view pattern, std::string_view* name) {
  // Every file of a list is looked up in the directory read for the one
  // before: that directory part needs no second look.
  if (InListedDirectory(pattern, name)) return true;
  pattern = CutAtBlank(pattern);
  size_t split = pattern.find_last_of("\\/");
  std::string_view dir;
  if (split != std::string_view::npos) {
    dir = pattern.substr(0, split + 1);
    *name = pattern.substr(split + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dir = pattern.substr(0, 2);
    *name = pattern.substr(2);
  } else {
    dir = ".";
    *name = pattern;
  }
  // Wildcards name files of one directory, never the directories on the way.
  return !HasWildcards(dir) && LoadListing(dir);
}

void DirectorySearch::SetNamePattern(std::string_view name) {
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
}

bool DirectorySearch::FirstWildcardMatch() {
  IndexFields();
  PlanWildcardWalk();
  char key_bytes[sizeof pattern_ + 1];
  std::copy(pattern_.begin(), pattern_.end(), key_bytes);
  key_bytes[sizeof pattern_] = static_cast<char>(mask_);
  auto [known, added] =
      first_matches_.try_emplace(PackName(std::string_view(key_bytes, sizeof key_bytes)), kNoMatch);
  if (!added) {
    if (known->second == kNoMatch) {
      searching_ = false;
      return false;
    }
    // Where the walk met it before, so that a FindNext goes on from there.
    if (walk_ == Walk::kExtension) {
      cursor_ = static_cast<size_t>(std::lower_bound(by_extension_.begin() + cursor_,
                                                     by_extension_.begin() + end_, known->second) -
                                    by_extension_.begin());
    } else {
      position_ = known->second;
    }
  }
  bool found = Advance();
  if (added) known->second = found ? static_cast<uint32_t>(position_) : kNoMatch;
  return found;
}

bool DirectorySearch::FindNext() {
  if (!searching_ || !has_found_) return false;
  if (walk_ == Walk::kExtension) {
    ++cursor_;
  } else {
    ++position_;
  }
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
  if (!listing_valid_ || !listing_dir_is_prefix_ || listing_creations_ != creations_.count()) {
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
  if (listing_valid_ && listing_dir_ == dir && listing_creations_ == creations_.count())
    return true;
  listing_valid_ = false;
  listing_dir_.assign(dir);
  listing_dir_is_prefix_ = dir != ".";
  listing_creations_ = creations_.count();
  keys_.clear();
  fields_valid_ = false;
  first_matches_.clear();
  if (fs_.ListDirectory(listing_dir_, &listing_) != kDosOk) {
    listing_.clear();
    return false;
  }
  for (const DirEntry& entry : listing_) keys_.push_back(PackName(entry.name));
  listing_valid_ = true;
  return true;
}

void DirectorySearch::IndexFields() {
  if (fields_valid_) return;
  const size_t count = listing_.size();
  fields_.resize(count);
  // Extension field above, position below: one sort of numbers.
  std::vector<uint64_t> order(count);
  for (size_t i = 0; i < count; ++i) {
    fields_[i] = ToShortNameFields(listing_[i].name);
    const auto* ext = reinterpret_cast<const unsigned char*>(fields_[i].data() + kBaseWidth);
    order[i] = (uint64_t{ext[0]} << 16 | uint64_t{ext[1]} << 8 | uint64_t{ext[2]}) << 32 | i;
  }
  std::sort(order.begin(), order.end());
  by_extension_.resize(count);
  for (size_t i = 0; i < count; ++i) by_extension_[i] = static_cast<uint32_t>(order[i]);
  fields_valid_ = true;
}

void DirectorySearch::PlanWildcardWalk() {
  // A fixed start of the name field is the start of every matching name,
  // and the sorted listing holds those names in one run.
  size_t fixed = 0;
  while (fixed < kBaseWidth && pattern_[fixed] != '?' && pattern_[fixed] != ' ') ++fixed;
  if (fixed > 0) {
    std::string_view start(pattern_.data(), fixed);
    position_ = static_cast<size_t>(std::lower_bound(keys_.begin(), keys_.end(), PackName(start)) -
                                    keys_.begin());
    end_ = static_cast<size_t>(
        std::partition_point(listing_.begin() + static_cast<ptrdiff_t>(position_), listing_.end(),
                             [&](const DirEntry& e) { return e.name.starts_with(start); }) -
        listing_.begin());
  }
  std::string_view extension(pattern_.data() + kBaseWidth, kExtensionWidth);
  if (extension.find('?') != std::string_view::npos) return;
  auto extension_of = [this](uint32_t position) {
    return std::string_view(fields_[position].data() + kBaseWidth, kExtensionWidth);
  };
  auto low = std::lower_bound(
      by_extension_.begin(), by_extension_.end(), extension,
      [&](uint32_t position, std::string_view value) { return extension_of(position) < value; });
  auto high = std::upper_bound(
      low, by_extension_.end(), extension,
      [&](std::string_view value, uint32_t position) { return value < extension_of(position); });
  if (static_cast<size_t>(high - low) < end_ - position_) {
    walk_ = Walk::kExtension;
    cursor_ = static_cast<size_t>(low - by_extension_.begin());
    end_ = static_cast<size_t>(high - by_extension_.begin());
  }
}

bool DirectorySearch::Delivers(size_t position) const {
  const DirEntry& entry = listing_[position];
  if ((entry.attributes & kAttrVolume) != 0) return false;
  if ((entry.attributes & kMaskable & ~mask_) != 0) return false;
  return !compare_fields_ || MatchesFields(pattern_, fields_[position]);
}

bool DirectorySearch::Current(size_t* position) const {
  if (walk_ == Walk::kExtension) {
    if (cursor_ >= end_) return false;
    *position = by_extension_[cursor_];
    return true;
  }
  if (position_ >= end_) return false;
  // Without wildcards the matches are the run of entries of that name.
  if (walk_ == Walk::kRun && keys_[position_] != exact_name_) return false;
  *position = position_;
  return true;
}

bool DirectorySearch::Advance() {
  size_t position = 0;
  for (; Current(&position); walk_ == Walk::kExtension ? ++cursor_ : ++position_) {
    if (Delivers(position)) {
      position_ = position;
      has_found_ = true;
      return true;
    }
  }
  has_found_ = false;
  searching_ = false;
  return false;
}

}  // namespace vorn
