#pragma once

// The host directories that a listing showed spelt otherwise than their DOS
// names (a Linux mount of an ISO shows them in lower case), by the DOS path
// of the directory listed: a path through one of them is then resolved
// without reading its parent again, which the run listed already when it
// collected the tree below it.
//
// One table serves the run and the read-ahead's workers alike (each a file
// system of its own, in a thread of its own), so a directory one of them
// listed is resolved by all from that listing. Bounded as the run's queue of
// directories is: past that it starts afresh, and a path not here is looked
// up as before.
//
// A disc spelt otherwise is spelt so throughout, so this holds every
// directory of it: a listing's subdirectories are kept together, in one
// block of bytes sorted by DOS name, rather than an entry apiece.
//
//   block:  entry, entry, ...          (in the order the listing gave them)
//   entry:  byte    length of the DOS name (1..255)
//           bytes   the DOS name
//           byte    length of the host name (1..255)
//           bytes   the host name
//   starts: the entries' offsets in the block, sorted by DOS name

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

class DirectorySpellings {
 public:
  // At most this many directories are kept.
  static constexpr size_t kMaxDirectories = 65536;

  // The subdirectories of one listing spelt otherwise.
  class Listing {
   public:
    // `name`: a subdirectory's DOS name; `host_name`: its host name. Names
    // longer than a byte can count are left out (looked up as before).
    void Add(std::string_view name, std::string_view host_name);
    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    // The host name of the subdirectory `name`, when the listing showed it.
    bool Find(std::string_view name, std::string* host_name) const;

   private:
    friend class DirectorySpellings;
    std::string_view NameAt(uint32_t start) const;
    // Sorts the starts by DOS name; before any Find.
    void Seal();

    std::string block_;
    std::vector<uint32_t> starts_;
  };

  // `key`: the DOS path of the directory listed as the resolver keys it
  // (drive letter or "\" first, then "\NAME" per component). Takes the place
  // of what an earlier listing of it showed.
  void Add(std::string key, Listing listing);
  // The host name of the subdirectory `name` of the directory `key`, when
  // a listing showed it.
  bool Find(std::string_view key, std::string_view name, std::string* host_name) const;

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Listing, KeyHash, std::equal_to<>> by_key_;
  size_t directories_ = 0;
};

}  // namespace vorn
