#include "scan/directory_tree.h"

#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_system.h"

namespace vorn {

void DirectoryTree::ScanDirectory() {
  std::string_view current = TrimTrailingBlanks(current_.value());
  pattern_.assign(current).append("*.*");
  if (!search_.FindFirst(pattern_, kAttrDirectory)) return;
  do {
    const DirEntry& entry = search_.found();
    if (entry.name == "." || entry.name == "..") continue;
    if ((entry.attributes & kAttrDirectory) == 0) continue;

    std::string& path = path_;
    path.assign(current).append(entry.name).push_back('\\');
    if (path.size() > kMaxDirPathLength) {
      ++left_out_.path_too_long;
      notes_.Note("directory " + path +
                  " is left out, with all below it: its path is longer than " +
                  std::to_string(kMaxDirPathLength) + " characters");
      continue;
    }
    if (!seen_.insert({entry.device, entry.inode}).second) continue;

    DirQueueEntry queued;
    queued.Name.Assign(entry.name);
    queued.Path.Assign(path);
    if (!queue_.Append(queued)) {
      if (left_out_.queue_full++ == 0) {
        notes_.Note("more than " + std::to_string(DirQueue::kMaxEntries) +
                    " directories: the rest are left out");
      }
    }
  } while (search_.FindNext());
}

void DirectoryTree::CollectDirectoryTree(std::string_view start, const Visit& visit) {
  stopped_ = false;
  current_.Assign(start);
  // The start directory counts as collected: a link back to it must not
  // bring the whole tree in a second time.
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string start_path(TrimTrailingBlanks(current_.value()));
  if (search_.file_system().IdentifyDirectory(start_path, &device, &inode) == kDosOk) {
    seen_.insert({device, inode});
  }
  ScanDirectory();
  // The count is taken afresh each time: entries appended by the scans count.
  for (size_t i = 1; i <= queue_.Count(); ++i) {
    if (visit) {
      visit(queue_.At(i), i);
      if (stopped_) return;
    }
    // A collected path fits: longer ones were left out.
    current_.Assign(queue_.At(i).Path.Trimmed());
    ScanDirectory();
  }
}

}  // namespace vorn
