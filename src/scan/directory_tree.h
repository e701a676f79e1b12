#pragma once

// Collects every directory below a start directory, breadth-first: first the
// subdirectories of the start directory in search order, then those of the
// first of them, and so on. The start directory itself is not collected.
// Only directory entries are read; nothing is opened or written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "datafiles/dir_path.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/notes.h"
#include "scan/dir_queue.h"

namespace vorn {

// Directories a walk left out by a limit, each with all below it.
struct LeftOutDirectories {
  size_t path_too_long = 0;  // a path longer than kMaxDirPathLength
  size_t queue_full = 0;     // past DirQueue::kMaxEntries (or out of memory)
};

class DirectoryTree {
 public:
  DirectoryTree(DirectorySearch& search, DirQueue& queue, Notes& notes)
      : search_(search), queue_(queue), notes_(notes) {}

  // Called with each collected directory and its 1-based position, in
  // collection order, before its own subdirectories are collected.
  using Visit = std::function<void(const DirQueueEntry& entry, size_t position)>;

  // `start` is the start directory with its backslash. On return the queue
  // holds every collected directory. Each one is handed to `visit` while the
  // tree is collected, right before its subdirectories are: so the run can
  // process a directory and collect below it from one reading of it.
  // Collecting only what is below a directory changes nothing that the visit
  // of an earlier one could see.
  void CollectDirectoryTree(std::string_view start, const Visit& visit = nullptr);
  // Called from a visit: the collection ends when the visit returns, with
  // nothing more collected or visited.
  void Stop() { stopped_ = true; }
  // Appends the subdirectories of the directory being scanned.
  void ScanDirectory();

  const LeftOutDirectories& left_out() const { return left_out_; }

 private:
  DirectorySearch& search_;
  DirQueue& queue_;
  Notes& notes_;
  // The directory being scanned, ending in a backslash.
  DirPathText current_;
  // Directories collected so far, by device and inode: one reached again
  // through a link is not collected twice.
  std::set<std::pair<uint64_t, uint64_t>> seen_;
  LeftOutDirectories left_out_;
  bool stopped_ = false;
  // Reused from directory to directory: the search pattern, a found path.
  std::string pattern_;
  std::string path_;
};

}  // namespace vorn
