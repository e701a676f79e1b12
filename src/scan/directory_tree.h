#pragma once

// Collects every directory below the CD path, breadth-first: first the
// subdirectories of the start directory in search order, then those of the
// first of them, and so on. The start directory itself is not collected.
// Only directory entries are read; nothing is opened or written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "control/run_state.h"
#include "platform/directory_search.h"
#include "scan/dir_queue.h"

namespace vorn {

class DirectoryTree {
 public:
  DirectoryTree(DirectorySearch& search, DirQueue& queue) : search_(search), queue_(queue) {}

  // Called with each collected directory's 1-based position, in collection
  // order, before its own subdirectories are collected.
  using Visit = std::function<void(size_t position)>;

  // CurrentPath holds the start directory with its backslash. On return the
  // queue holds every collected directory. Each one is handed to `visit`
  // while the tree is collected, right before its subdirectories are: so the
  // run can process a directory and collect below it from one reading of it.
  // Collecting only what is below a directory changes nothing that the visit
  // of an earlier one could see.
  void CollectDirectoryTree(RunState& state, const Visit& visit = nullptr);
  // Appends the subdirectories of CurrentPath.
  void ScanDirectory(RunState& state);

 private:
  DirectorySearch& search_;
  DirQueue& queue_;
  // Directories collected so far, by device and inode: one reached again
  // through a link is not collected twice.
  std::set<std::pair<uint64_t, uint64_t>> seen_;
  bool told_full_ = false;
};

}  // namespace vorn
