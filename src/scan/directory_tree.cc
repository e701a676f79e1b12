#include "scan/directory_tree.h"

#include <string>

#include "platform/dos_error.h"
#include "platform/file_system.h"
#include "ui/diagnostics.h"

namespace vorn {
namespace {

constexpr size_t kMaxPathLength = 63;

}  // namespace

void DirectoryTree::ScanDirectory(RunState& state) {
  std::string pattern(TrimTrailingBlanks(state.CurrentPath.value()));
  pattern.append("*.*");
  if (!search_.FindFirst(pattern, kAttrDirectory)) return;
  do {
    const DirEntry& entry = search_.found();
    if (entry.name == "." || entry.name == "..") continue;
    if ((entry.attributes & kAttrDirectory) == 0) continue;

    std::string path(TrimTrailingBlanks(state.CurrentPath.value()));
    path.append(entry.name).push_back('\\');
    if (path.size() > kMaxPathLength) {
      Diagnose("directory " + path + " is left out, with all below it: its path is longer than " +
               std::to_string(kMaxPathLength) + " characters");
      continue;
    }
    if (!seen_.insert({entry.device, entry.inode}).second) continue;

    DirQueueEntry queued;
    queued.Name.Assign(entry.name);
    queued.Path.Assign(path);
    if (!queue_.Append(queued) && !told_full_) {
      told_full_ = true;
      Diagnose("more than 65535 directories: the rest are left out");
    }
  } while (search_.FindNext());
}

void DirectoryTree::CollectDirectoryTree(RunState& state, const Visit& visit) {
  // The start directory counts as collected: a link back to it must not
  // bring the whole tree in a second time.
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string start(TrimTrailingBlanks(state.CurrentPath.value()));
  if (search_.file_system().IdentifyDirectory(start, &device, &inode) == kDosOk) {
    seen_.insert({device, inode});
  }
  ScanDirectory(state);
  // The count is taken afresh each time: entries appended by the scans count.
  for (size_t i = 1; i <= queue_.Count(); ++i) {
    if (visit) visit(i);
    state.CurrentPath.Assign(queue_.At(i).Path.Trimmed().substr(0, kMaxPathLength));
    ScanDirectory(state);
  }
}

}  // namespace vorn
