#include "platform/dos/directory_search.h"

#include <algorithm>
#include <string>

#include "platform/dos/dos_error.h"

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
    if (WalksPositions()) {
      const std::vector<uint32_t>& positions = Positions();
      cursor_ = static_cast<size_t>(
          std::lower_bound(positions.begin() + cursor_, positions.begin() + end_, known->second) -
          positions.begin());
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
  if (WalksPositions()) {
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
  for (std::vector<uint32_t>& index : by_place_) index.clear();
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
  if (extension.find('?') != std::string_view::npos) {
    PlanCandidates(fixed);
    return;
  }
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
  PlanCandidates(fixed);
}

const std::vector<uint32_t>& DirectorySearch::IndexFromPlace(size_t place) {
  std::vector<uint32_t>& index = by_place_[place];
  if (!index.empty() || listing_.empty()) return index;
  // The fields from `place` on (at most ten bytes) as two numbers that
  // order as the bytes do, the position last: sorting numbers is a few
  // times faster than comparing the bytes, and a wide directory's first
  // pattern of each kind waits for it.
  //   first:  bytes 0..7, big end first
  //   second: bytes 8..9 in bits 63..48, the position in bits 31..0
  const size_t width = kBaseWidth + kExtensionWidth - place;
  std::vector<std::pair<uint64_t, uint64_t>> keyed(listing_.size());
  for (size_t i = 0; i < keyed.size(); ++i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(fields_[i].data() + place);
    uint64_t first = 0;
    uint64_t second = 0;
    for (size_t k = 0; k < 8; ++k) first = first << 8 | (k < width ? bytes[k] : 0);
    for (size_t k = 8; k < 10; ++k) second = second << 8 | (k < width ? bytes[k] : 0);
    keyed[i] = {first, second << 48 | i};
  }
  std::sort(keyed.begin(), keyed.end());
  index.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) index[i] = static_cast<uint32_t>(keyed[i].second);
  return index;
}

void DirectorySearch::PlanCandidates(size_t fixed_start) {
  // The longest run of fixed characters that begins after a "?" of the
  // name field, running on into the extension.
  size_t best_place = 0;
  size_t best_length = 0;
  for (size_t place = 1; place < kBaseWidth; ++place) {
    // A blank there only says the name is shorter: too many have it.
    if (pattern_[place - 1] != '?' || pattern_[place] == '?' || pattern_[place] == ' ') continue;
    size_t length = 0;
    while (place + length < pattern_.size() && pattern_[place + length] != '?') ++length;
    if (length > best_length) {
      best_place = place;
      best_length = length;
    }
  }
  // A single character narrows too little to pay for an index, and a
  // longer fixed start of the name is the better walk already.
  if (best_length < 2 || best_length <= fixed_start) return;
  const size_t planned = end_ - (WalksPositions() ? cursor_ : position_);
  const std::vector<uint32_t>& index = IndexFromPlace(best_place);
  const char* run = pattern_.data() + best_place;
  auto prefix_of = [&](uint32_t position) { return fields_[position].data() + best_place; };
  auto low = std::lower_bound(index.begin(), index.end(), run, [&](uint32_t p, const char* r) {
    return std::char_traits<char>::compare(prefix_of(p), r, best_length) < 0;
  });
  auto high = std::upper_bound(low, index.end(), run, [&](const char* r, uint32_t p) {
    return std::char_traits<char>::compare(r, prefix_of(p), best_length) < 0;
  });
  if (static_cast<size_t>(high - low) >= planned) return;
  candidates_.assign(low, high);
  std::sort(candidates_.begin(), candidates_.end());
  walk_ = Walk::kCandidates;
  cursor_ = 0;
  end_ = candidates_.size();
}

bool DirectorySearch::Delivers(size_t position) const {
  const DirEntry& entry = listing_[position];
  if ((entry.attributes & kAttrVolume) != 0) return false;
  if ((entry.attributes & kMaskable & ~mask_) != 0) return false;
  return !compare_fields_ || MatchesFields(pattern_, fields_[position]);
}

bool DirectorySearch::Current(size_t* position) const {
  if (WalksPositions()) {
    if (cursor_ >= end_) return false;
    *position = Positions()[cursor_];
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
  for (; Current(&position); WalksPositions() ? ++cursor_ : ++position_) {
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
