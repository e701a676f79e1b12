/*
 * Keeps, per directory key, a packed block of name pairs and answers lookups by binary search over
 * the entries' offsets. Add seals a listing before it takes the lock, so the sort holds up no
 * other thread and Find meets only sorted offsets.
 */
#include "platform/paths/directory_spellings.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr size_t kMaxNameLength = 255;

}  // namespace

void DirectorySpellings::Listing::Add(std::string_view name, std::string_view host_name) {
  if (name.empty() || name.size() > kMaxNameLength || host_name.empty() ||
      host_name.size() > kMaxNameLength) {
    return;
  }
  starts_.push_back(static_cast<uint32_t>(block_.size()));
  block_.push_back(static_cast<char>(name.size()));
  block_.append(name);
  block_.push_back(static_cast<char>(host_name.size()));
  block_.append(host_name);
}

std::string_view DirectorySpellings::Listing::NameAt(uint32_t start) const {
  // The length byte goes through uint8_t, as a length above 127 is negative where char is signed.
  return std::string_view(block_).substr(start + 1, static_cast<uint8_t>(block_[start]));
}

void DirectorySpellings::Listing::Seal() {
  std::sort(starts_.begin(), starts_.end(),
            [this](uint32_t a, uint32_t b) { return NameAt(a) < NameAt(b); });
  block_.shrink_to_fit();
  starts_.shrink_to_fit();
}

bool DirectorySpellings::Listing::Find(std::string_view name, std::string* host_name) const {
  auto it = std::lower_bound(
      starts_.begin(), starts_.end(), name,
      [this](uint32_t start, std::string_view wanted) { return NameAt(start) < wanted; });
  if (it == starts_.end() || NameAt(*it) != name) return false;
  // For TOOLS and tools at offset 0, the host name's length is at 0 + 1 + 5 = 6 and its text
  // starts at 7.
  size_t host_at = *it + 1 + name.size();
  host_name->assign(block_, host_at + 1, static_cast<uint8_t>(block_[host_at]));
  return true;
}

void DirectorySpellings::Add(std::string key, Listing listing) {
  listing.Seal();
  std::lock_guard<std::mutex> lock(mutex_);
  // The old listing's count comes off first, so that a directory listed again is not counted twice
  // against the bound.
  if (auto it = by_key_.find(key); it != by_key_.end()) {
    directories_ -= it->second.size();
    by_key_.erase(it);
  }
  if (directories_ + listing.size() > kMaxDirectories) {
    by_key_.clear();
    directories_ = 0;
  }
  directories_ += listing.size();
  by_key_.emplace(std::move(key), std::move(listing));
}

bool DirectorySpellings::Find(std::string_view key, std::string_view name,
                              std::string* host_name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = by_key_.find(key);
  return it != by_key_.end() && it->second.Find(name, host_name);
}

}  // namespace vorn
