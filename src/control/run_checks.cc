#include "control/run_checks.h"

#include <cstdint>
#include <string>

#include "control/list_file_names.h"
#include "platform/dos_error.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"
#include "ui/open_file_checked.h"

namespace vorn {
namespace {

// The counting walk says nothing: the run's own walk names what it leaves out.
class SilentNotes : public Notes {
 public:
  void Note(std::string_view) override {}
};

// The directory part of the /N prefix, with its backslash; empty for the
// current directory. "C:DISC" names the drive's root.
std::string ListDirectory(std::string_view prefix) {
  size_t split = prefix.find_last_of("\\/:");
  if (split == std::string_view::npos) return "";
  std::string dir(prefix.substr(0, split + 1));
  if (dir.back() == ':') dir.push_back('\\');
  return dir;
}

std::string WhyNotUsable(const std::string& name) {
  if (name.size() > TextFileName::kSize) {
    return " is longer than " + std::to_string(TextFileName::kSize) + " characters";
  }
  return " is not a DOS 8.3 name";
}

}  // namespace

int RunChecks::CheckBeforeWriting(const RunState& state) {
  std::string prefix(state.ListNamePrefix.Trimmed());
  std::string start(TrimTrailingBlanks(state.CurrentPath.value()));
  if (int status = CheckAreaConfig(); status != 0) return status;
  if (int status = CheckListDirectory(prefix); status != 0) return status;
  if (int status = CheckStartDirectory(start); status != 0) return status;
  return CheckListNames(prefix, start);
}

int RunChecks::CheckAreaConfig() {
  // Opened and closed as each area does; a failure has the same report,
  // before anything is written.
  int16_t status = OpenFileOrReport(data_.area_config_file, data_, screen_, &notes_);
  if (status != kDosOk) return status;
  data_.area_config_file.Close();
  return 0;
}

int RunChecks::CheckListDirectory(std::string_view prefix) {
  std::string dir = ListDirectory(prefix);
  if (dir.empty()) return 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  int16_t error = fs_.IdentifyDirectory(dir, &device, &inode);
  if (error == kDosOk) return 0;
  // The first list file's open would fail so: reported the same way.
  if (error == kDosFileNotFound) error = kDosPathNotFound;
  notes_.Note("the /N directory " + dir +
              " does not exist: create it, or give /N a directory that exists; nothing was "
              "written");
  data_.text_file_name.Assign(ListFileName(prefix, 0));
  ReportFileError(data_.export_file.Name() + " File could not be opened", error, data_.export_file,
                  data_.errors, screen_);
  return error;
}

int RunChecks::CheckStartDirectory(std::string_view start) {
  uint64_t device = 0;
  uint64_t inode = 0;
  if (fs_.IdentifyDirectory(start, &device, &inode) == kDosOk) return 0;
  notes_.Note("the /P directory " + std::string(start) +
              " does not exist (or its drive is not mapped): give /P the CD directory whose "
              "subdirectories are to become areas; nothing was written");
  return kDosPathNotFound;
}

int RunChecks::CheckListNames(std::string_view prefix, std::string_view start) {
  uint64_t capacity = ListFileCapacity(prefix);
  if (capacity == 0) {
    std::string first = ListFileName(prefix, 0);
    notes_.Note("the list file name " + first + WhyNotUsable(first) +
                ": give /N a shorter prefix; nothing was written");
    return 1;
  }
  // A prefix that leaves room for every number the queue can give needs no
  // look at the tree.
  if (capacity >= DirQueue::kMaxEntries) return 0;
  DirQueue queue;
  SilentNotes silent;
  DirectoryTree tree(search_, queue, silent);
  size_t count = tree.CountDirectories(start, static_cast<size_t>(capacity));
  if (count <= capacity) return 0;
  std::string next = ListFileName(prefix, capacity);
  notes_.Note("the tree below " + std::string(start) + " holds more than " +
              std::to_string(capacity) + " directories, and the list file name " + next +
              WhyNotUsable(next) + ": give /N a shorter name part; nothing was written");
  return 1;
}

}  // namespace vorn
