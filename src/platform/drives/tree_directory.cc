/*
 * Finds and lists the entries of one directory held in memory. Sort has to run after the last
 * entry is added, because Lookup and Find both begin with a binary search on the upper-cased name
 * and then walk the run of equal ones. List hands out records whose two names Find later matches
 * back to an entry.
 */
#include "platform/drives/tree_directory.h"

#include <algorithm>

#include "platform/dos/dos_name.h"
#include "platform/dos/listing_id.h"

namespace vorn {
namespace {

std::vector<TreeEntry>::const_iterator FirstOf(const std::vector<TreeEntry>& entries,
                                               const std::string& upper) {
  // Gives the first entry not below the key, which may be another name or the end, so callers
  // check both.
  return std::lower_bound(
      entries.begin(), entries.end(), upper,
      [](const TreeEntry& entry, const std::string& key) { return entry.upper < key; });
}

}  // namespace

void TreeDirectory::Sort() {
  // Stable: two records of one name (a hostile disc) keep their recorded order.
  std::stable_sort(entries.begin(), entries.end(), [](const TreeEntry& a, const TreeEntry& b) {
    if (a.upper != b.upper) return a.upper < b.upper;
    return a.name < b.name;
  });
}

const TreeEntry* TreeDirectory::Lookup(const std::string& component) const {
  const TreeEntry* found = nullptr;
  for (auto it = FirstOf(entries, component); it != entries.end() && it->upper == component; ++it) {
    if (it->name == component) return &*it;
    // With "Foo" and "foo" stored, "FOO" matches neither exactly, so the first of the run, "Foo",
    // is kept while the walk goes on looking for the exact bytes.
    if (found == nullptr) found = &*it;
  }
  return found;
}

const TreeEntry* TreeDirectory::Find(const DirEntry& entry) const {
  for (auto it = FirstOf(entries, entry.name); it != entries.end() && it->upper == entry.name;
       ++it) {
    if (it->name == entry.host_name) return &*it;
  }
  return nullptr;
}

void TreeDirectory::List(uint64_t device, std::vector<DirEntry>* listed) const {
  const uint64_t listing = NewListingId();
  listed->reserve(entries.size());
  for (const TreeEntry& tree_entry : entries) {
    if (!IsValidShortName(tree_entry.name)) continue;
    DirEntry& entry = listed->emplace_back();
    entry.name = tree_entry.upper;
    entry.host_name = tree_entry.name;
    entry.attributes = static_cast<uint8_t>((tree_entry.directory ? kAttrDirectory : 0) |
                                            (tree_entry.hidden ? kAttrHidden : 0));
    if (tree_entry.directory) {
      entry.device = device;
      entry.inode = tree_entry.id;
    }
    entry.listing = listing;
  }
}

}  // namespace vorn
