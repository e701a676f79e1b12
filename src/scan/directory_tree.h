#pragma once

// Collects every directory below the CD path, breadth-first: first the
// subdirectories of the start directory in search order, then those of the
// first of them, and so on. The start directory itself is not collected.
// Only directory entries are read; nothing is opened or written.

#include <cstdint>
#include <set>
#include <utility>

#include "control/run_state.h"
#include "platform/directory_search.h"
#include "scan/dir_queue.h"

namespace vorn {

class DirectoryTree {
 public:
  DirectoryTree(DirectorySearch& search, DirQueue& queue) : search_(search), queue_(queue) {}

  // CurrentPath holds the start directory with its backslash. On return the
  // queue holds every collected directory.
  void CollectDirectoryTree(RunState& state);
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
