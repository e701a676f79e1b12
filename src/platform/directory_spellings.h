#pragma once

// The host directories that a listing showed spelt otherwise than their DOS
// names (a Linux mount of an ISO shows them in lower case), by DOS path: a
// path through one of them is then resolved without reading its parent
// again, which the run listed already when it collected the tree below it.
//
// One table serves the run and the read-ahead's workers alike (each a file
// system of its own, in a thread of its own), so a directory one of them
// listed is resolved by all from that listing. Bounded as the run's queue of
// directories is: past that it starts afresh, and a path not here is looked
// up as before.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

class DirectorySpellings {
 public:
  // At most this many directories are kept.
  static constexpr size_t kMaxDirectories = 65536;

  // `key`: the DOS path as the resolver keys it (drive letter or "\" first,
  // then "\NAME" per component); `host_name`: the host name of its last
  // component, in the host directory of the others. Only the name is kept:
  // a table of every directory of a disc stays small.
  void Add(std::string key, std::string host_name);
  // The host name of the last component of `key`, when a listing showed it.
  bool Find(std::string_view key, std::string* host_name) const;

  // Several adds under one lock: a listing's subdirectories at once.
  class Batch {
   public:
    explicit Batch(DirectorySpellings& table) : table_(table), lock_(table.mutex_) {}
    void Add(std::string key, std::string host_name) {
      table_.AddLocked(std::move(key), std::move(host_name));
    }

   private:
    DirectorySpellings& table_;
    std::lock_guard<std::mutex> lock_;
  };

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  void AddLocked(std::string key, std::string host_name);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> by_key_;
};

}  // namespace vorn
