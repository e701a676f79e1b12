/*
 * Decides, before a run writes anything, whether it may go ahead. Plan reads FILECFG.PRO and, if
 * something could clash or run out of numbers, walks the directories once to foresee the areas;
 * what it finds is kept in plan_ and the sets beside it. CheckBeforeFirstArea then judges those
 * findings, so Plan has to come first. A check returns 0 to go on, or a nonzero status once it has
 * reported the trouble, and the first such status ends the sequence.
 */
#include "control/run_checks.h"

#include <memory>
#include <set>
#include <utility>

#include "control/bbs_files/list_file_names.h"
#include "control/switch_checks.h"
#include "datafiles/file_area_record.h"
#include "datafiles/text_file_name.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"
#include "ui/open_file_checked.h"

namespace vorn {
namespace {

constexpr std::string_view kNothingWritten = "; nothing was written";

// The walk beforehand says nothing: the run's own walk names what it leaves out.
class SilentNotes : public Notes {
 public:
  void Note(std::string_view) override {}
};

// The directory part of the /N prefix, with its backslash; empty for the
// current directory. "C:DISC" names the drive's root.
std::string ListDirectory(std::string_view prefix) {
  size_t split = prefix.find_last_of("\\/:");
  if (split == std::string_view::npos) return "";
  // The separator stays on, so "C:\CDLIST\DISC" gives "C:\CDLIST\", and a plain "DISC" has already
  // returned the empty string.
  std::string dir(prefix.substr(0, split + 1));
  if (dir.back() == ':') dir.push_back('\\');
  return dir;
}

// The first component of a DOS directory path that is no 8.3 name; empty
// when every one is.
std::string FirstLongComponent(std::string_view dir) {
  // The drive is taken off first, or "C:" would be judged as part of a name.
  if (dir.size() >= 2 && dir[1] == ':') dir.remove_prefix(2);
  size_t at = 0;
  while (at < dir.size()) {
    size_t end = dir.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = dir.size();
    std::string_view component = dir.substr(at, end - at);
    // Doubled or leading separators give empty components, which are passed over like "." and
    // "..".
    if (!component.empty() && component != "." && component != ".." &&
        !IsValidShortName(component)) {
      return std::string(component);
    }
    // After the last component this is one past the size, which ends the loop.
    at = end + 1;
  }
  return "";
}

// For a name already found unusable: the second reason is what remains when the length is within
// bounds, not the result of a test.
std::string WhyNotUsable(const std::string& name) {
  if (name.size() > TextFileName::kSize) {
    return " is longer than " + std::to_string(TextFileName::kSize) + " characters";
  }
  return " is not a DOS 8.3 name";
}

}  // namespace

int RunChecks::CheckStartDirectory(const RunState& state) {
  std::string start(TrimTrailingBlanks(state.CurrentPath.value()));
  // The identity itself is not used; the call only tells whether the directory can be reached.
  uint64_t device = 0;
  uint64_t inode = 0;
  if (fs_.IdentifyDirectory(start, &device, &inode) == kDosOk) return 0;
  std::string_view given = start;
  // A file cannot be opened by a name ending in a backslash, so it is cut off, except from a lone
  // "\".
  if (given.size() > 1 && given.back() == '\\') given.remove_suffix(1);
  std::unique_ptr<File> file;
  // An open that succeeds shows that the path names a file, which deserves other advice than a
  // path that is missing. Both cases return the same status.
  if (!given.empty() && fs_.Open(given, OpenMode::kRead, &file) == kDosOk) {
    notes_.Note("the /P path " + std::string(given) +
                " is a file, not a directory: give /P the CD directory whose subdirectories are "
                "to become areas" +
                std::string(kNothingWritten));
    return kDosPathNotFound;
  }
  std::string hint = BackslashesRemovedHint("/P", given);
  notes_.Note("the /P directory " + start + " does not exist (or its drive is not mapped)" +
              (hint.empty() ? ": give /P the CD directory whose subdirectories are to become areas"
                            : hint) +
              std::string(kNothingWritten));
  return kDosPathNotFound;
}

void RunChecks::Plan(const RunState& state) {
  // Everything from an earlier call is dropped, so planning again starts afresh.
  plan_ = AreaPlan();
  earlier_.clear();
  list_owners_.clear();
  passed_over_.clear();
  area_config_error_ = ReadAreaConfig(fs_, &area_config_);
  // A passing fault (a network mount's EIO) is met once more; a read that
  // fails again ends the run at the first area, before it writes anything
  // (CheckAreaConfig): no plan, and no set of imported areas, is made from
  // what it did not read. A signal's interruption the host's reads retry
  // themselves.
  if (area_config_error_ != kDosOk && area_config_error_ != kDosFileNotFound) {
    area_config_error_ = ReadAreaConfig(fs_, &area_config_);
  }
  const std::string prefix(state.ListNamePrefix.Trimmed());
  const std::string start(TrimTrailingBlanks(state.CurrentPath.value()));
  const uint64_t capacity = ListFileCapacity(prefix);
  // A capacity of 0 means that not even number 0 gives a usable name; CheckListNames refuses that
  // without a walk. From kMaxEntries upwards the numbers are taken to suffice, so the walk need
  // not watch for an overrun.
  const bool names_limited = capacity > 0 && capacity < DirQueue::kMaxEntries;

  // The lists of this prefix that FILECFG.PRO names, and among them the
  // areas of an earlier run that this one would make again: the same
  // directory below /P.
  const std::string upper_start = DosUpper(start);
  // With either switch the user has already said what to do about areas imported before, so
  // earlier_ stays empty and CheckImportedBefore passes.
  const bool refuse_again = !options_.skip_imported && !options_.allow_reimport;
  for (size_t i = 0; i < area_config_.areas.size(); ++i) {
    const auto& [file_dir, list_file] = area_config_.areas[i];
    std::string list = DosUpper(list_file);
    if (!IsNumberedListName(list, prefix)) continue;
    if (options_.skip_imported) passed_over_.insert(file_dir);
    // The index is kept because PlanArea uses it for both the directory in `areas` and the name in
    // `names`, which must stay in step.
    list_owners_.emplace(list, i);
    if (refuse_again && file_dir.starts_with(upper_start)) earlier_.emplace(file_dir, list);
  }
  // With no limit to overrun and no list to clash with, a walk could find nothing that the checks
  // ask about.
  if (!names_limited && list_owners_.empty()) return;

  plan_.walked = true;
  DirQueue queue;
  SilentNotes silent;
  DirectoryTree tree(search_, queue, silent);
  const std::string list_name(state.CdListName.value());
  // A pattern opens no file.
  const bool pattern = list_name.find_first_of("*?") != std::string::npos;
  std::string list_path;
  tree.CollectDirectoryTree(start, [&](const DirQueueEntry& entry, size_t position) {
    // As the run opens it: by its path, hidden or not.
    list_path.assign(entry.Path.Trimmed()).append(list_name);
    // A path over the limit is planned as no area.
    if (list_path.size() > TextFileName::kSize) return;
    bool area = !pattern && search_.FindFirst(list_path, kAttrHidden | kAttrSystem);
    if (!area && options_.describe) {
      // Without its list, a list is made from its files.
      list_path.assign(entry.Path.Trimmed()).append("*.*");
      // Attribute 0 matches ordinary files only, so a directory holding nothing but subdirectories
      // or hidden files is not planned as an area.
      area = search_.FindFirst(list_path, 0);
    }
    if (!area) return;
    // Positions count from 1 and area numbers from 0. With a capacity of 100, number 99 is the
    // last that fits and number 100, at position 101, is the first one over.
    const uint64_t number = position - 1;
    // Only the first directory over the limit is kept, for the note in CheckListNames.
    if (names_limited && number >= capacity && !plan_.over_capacity) {
      plan_.over_capacity = true;
      plan_.over_number = number;
      plan_.over_path = entry.Path.Trimmed();
    }
    PlanArea(DosUpper(entry.Path.Trimmed()), number, prefix);
    // All that is asked is known.
    if (list_owners_.empty() && plan_.over_capacity) tree.Stop();
  });
}

// Foresees one area: first whether FILECFG.PRO holds it already, then whether its list belongs to
// another directory. An area found in the first step is not tested for the second.
void RunChecks::PlanArea(const std::string& dir, uint64_t number, std::string_view prefix) {
  ++plan_.areas;
  plan_.last_number = number;
  // Directories that --skip-imported passes over write no list, so they cannot clash.
  if (list_owners_.empty() || passed_over_.count(dir) != 0) return;
  std::string list = ListFileName(prefix, number);
  if (earlier_.count({dir, list}) != 0) {
    // The first match is kept as the example, the later ones are only counted.
    if (plan_.imported++ == 0) plan_.imported_example = dir + " as " + list;
    return;
  }
  auto owner = list_owners_.find(list);
  // One clash is enough to refuse the run, so the search ends with the first.
  if (owner == list_owners_.end() || plan_.shared_list) return;
  const std::string& owner_dir = area_config_.areas[owner->second].first;
  // The same directory made again (--allow-reimport) keeps its list.
  if (owner_dir == dir) return;
  plan_.shared_list = true;
  plan_.shared_path = dir;
  plan_.shared_list_name = list;
  plan_.shared_owner_name = area_config_.names[owner->second];
  plan_.shared_owner_dir = owner_dir;
}

// The order matters: the two checks of FILECFG.PRO come first because the last two rest on what
// was read from it, and the directory of the lists is settled before their names.
int RunChecks::CheckBeforeFirstArea(const RunState& state) {
  std::string prefix(state.ListNamePrefix.Trimmed());
  if (int status = CheckAreaConfig(); status != 0) return status;
  if (int status = CheckWholeRecords(); status != 0) return status;
  if (int status = CheckListDirectory(prefix); status != 0) return status;
  if (int status = CheckListNames(prefix); status != 0) return status;
  if (int status = CheckImportedBefore(); status != 0) return status;
  return CheckListsOfOtherAreas(prefix);
}

int RunChecks::CheckAreaConfig() {
  if (area_config_error_ == kDosFileNotFound) {
    std::string host;
    std::string dos;
    fs_.WorkingDirectory(&host, &dos);
    // Names the host's directory if it is known and adds the DOS form in brackets if there is one,
    // since the user may know the place by either.
    std::string where = host.empty() ? "the current directory"
                                     : "the current directory " + host +
                                           (dos.empty() ? "" : " (" + DosUpper(dos) + " to DOS)");
    notes_.Note("FILECFG.PRO is not in " + where +
                ": VORN never creates it. Run VORN in the BBS's directory, the one that holds "
                "it; for a new BBS, make an empty one there first (touch FILECFG.PRO)" +
                std::string(kNothingWritten));
  }
  // Opened and closed as each area does; a failure has the same window,
  // before anything is written.
  int16_t status = OpenFileOrReport(data_.area_config_file, data_, screen_, &notes_);
  if (status != kDosOk) return status;
  data_.area_config_file.Close();
  // The file opens but Plan could not read it, so its areas are unknown and the clash checks would
  // pass for want of data.
  if (area_config_error_ != kDosOk && area_config_error_ != kDosFileNotFound) {
    notes_.Note("FILECFG.PRO could not be read (" + DosErrorReason(area_config_error_) +
                "), so what it holds cannot be checked" + std::string(kNothingWritten));
    return area_config_error_;
  }
  // Not there a moment ago, there now: what it holds was not planned with.
  if (area_config_error_ != kDosOk) {
    // Only "file not found" is left at this point. A file that now turns out empty is accepted, as
    // it holds nothing to clash with; if this second read fails, the error stays set and
    // CheckWholeRecords reports it.
    area_config_error_ = ReadAreaConfig(fs_, &area_config_);
    if (area_config_error_ == kDosOk && !area_config_.areas.empty()) {
      notes_.Note("FILECFG.PRO appeared while the run began, holding areas: run again" +
                  std::string(kNothingWritten));
      return kDosAccessDenied;
    }
  }
  return 0;
}

int RunChecks::CheckWholeRecords() {
  if (area_config_error_ != kDosOk) {
    notes_.Note("FILECFG.PRO could not be read (" + DosErrorReason(area_config_error_) + ")" +
                std::string(kNothingWritten));
    return area_config_error_;
  }
  // New records are appended, so the size must be a multiple of the record size; an empty file
  // passes. With 3 whole records and 5 bytes more, the size advised is that of the 3 records.
  const uint64_t rest = area_config_.size % kFileAreaRecordSize;
  if (rest == 0 || options_.allow_misaligned) return 0;
  const uint64_t whole = area_config_.size / kFileAreaRecordSize;
  notes_.Note("FILECFG.PRO is " + std::to_string(area_config_.size) + " bytes long: " +
              std::to_string(whole) + (whole == 1 ? " whole record of " : " whole records of ") +
              std::to_string(kFileAreaRecordSize) + " bytes and " + std::to_string(rest) +
              " bytes more, so new records would start out of step and every area after them "
              "would be unreadable to the BBS. Restore the file, or cut it to " +
              std::to_string(whole * kFileAreaRecordSize) +
              " bytes if its last record is the broken one; --allow-misaligned appends anyway" +
              std::string(kNothingWritten));
  return 1;
}

int RunChecks::CheckListDirectory(std::string_view prefix) {
  std::string dir = ListDirectory(prefix);
  if (dir.empty()) return 0;
  std::string hint = BackslashesRemovedHint("/N", prefix);
  // Comes before the test for existence, so that nobody is told to create a directory whose name
  // DOS cannot hold.
  if (std::string component = FirstLongComponent(dir); !component.empty()) {
    notes_.Note("the /N directory " + dir + " holds " + component +
                ", which is not a DOS 8.3 name, so the BBS cannot reach its lists: give /N a "
                "directory whose every name has at most 8 characters, a point and 3 more" +
                hint + std::string(kNothingWritten));
    return 1;
  }
  uint64_t device = 0;
  uint64_t inode = 0;
  int16_t error = fs_.IdentifyDirectory(dir, &device, &inode);
  if (error != kDosOk) {
    // The first list file's open would fail so: reported the same way.
    if (error == kDosFileNotFound) error = kDosPathNotFound;
    notes_.Note("the /N directory " + dir + " does not exist" +
                (hint.empty() ? ": create it, or give /N a directory that exists" : hint) +
                std::string(kNothingWritten));
    // Number 0 gives the first list name of this prefix, so the window speaks of a list file
    // although none was opened.
    data_.text_file_name.Assign(ListFileName(prefix, 0));
    ReportFileError(data_.export_file.Name() + " File could not be opened", error,
                    data_.export_file, data_.errors, screen_);
    return error;
  }
  std::string component;
  std::vector<std::string> host_names;
  // A host that tells upper from lower case can hold both "Lists" and "LISTS", which are one name
  // to DOS, so the lists might land in either.
  if (fs_.CaseTwinOnPath(dir, &component, &host_names)) {
    std::string names;
    for (const std::string& name : host_names) names += (names.empty() ? "" : ", ") + name;
    notes_.Note("the /N directory " + dir + " is not one directory to DOS: " + component +
                " is reached by host names that differ only in case (" + names +
                "), and DOS cannot tell them apart; rename all but one" +
                std::string(kNothingWritten));
    return 1;
  }
  return 0;
}

int RunChecks::CheckListNames(std::string_view prefix) {
  uint64_t capacity = ListFileCapacity(prefix);
  if (capacity == 0) {
    std::string first = ListFileName(prefix, 0);
    notes_.Note("the list file name " + first + WhyNotUsable(first) + ": give /N a shorter prefix" +
                BackslashesRemovedHint("/N", prefix) + std::string(kNothingWritten));
    return 1;
  }
  // Set by Plan's walk, which recorded the first directory whose number gives an unusable list
  // name.
  if (!plan_.over_capacity) return 0;
  std::string name = ListFileName(prefix, plan_.over_number);
  notes_.Note(
      "directory " + plan_.over_path + " becomes area number " + std::to_string(plan_.over_number) +
      " (numbers go to every directory, those "
      "without a list too), and its list file name " +
      name + WhyNotUsable(name) + ": the /N name part numbers only " + std::to_string(capacity) +
      " directories; give /N a shorter name part" + std::string(kNothingWritten));
  return 1;
}

int RunChecks::CheckImportedBefore() {
  // Counted in PlanArea only for the same directory with the same list file; a match in just one
  // of them is not reported here.
  if (plan_.imported == 0) return 0;
  notes_.Note(std::to_string(plan_.imported) + " of the " + std::to_string(plan_.areas) +
              " areas to be made stand in FILECFG.PRO already with the same file directory and "
              "list file (" +
              plan_.imported_example +
              "): this disc was imported before. Give --skip-imported to pass over them (it "
              "completes a run that stopped half-way), or --allow-reimport to make them again" +
              std::string(kNothingWritten));
  return 1;
}

// Appended to, the list of another disc's area would serve two areas.
int RunChecks::CheckListsOfOtherAreas(std::string_view prefix) {
  // Applies with --skip-imported and --allow-reimport too, since neither makes it right for two
  // directories to share a list.
  if (!plan_.shared_list) return 0;
  notes_.Note("directory " + plan_.shared_path + " would be written to the list file " +
              plan_.shared_list_name + ", which FILECFG.PRO names already for the area " +
              plan_.shared_owner_name + " of " + plan_.shared_owner_dir +
              ": the two areas would share one list. Give /N a prefix whose lists no area "
              "names" +
              UnusedPrefixExample(prefix) + std::string(kNothingWritten));
  return 1;
}

// ", such as /NC:\CDLIST\DISCB": the prefix with a letter more (or its
// last one changed) whose lists no record names and that numbers the
// areas; empty when none does.
std::string RunChecks::UnusedPrefixExample(std::string_view prefix) const {
  // Numbers start at 0, so a last number of 41 needs room for 42 names.
  const uint64_t needed = plan_.last_number + 1;
  // For "DISC" the first round tries DISCA to DISCZ. The second replaces the last letter, DISA to
  // DISZ, which helps when a longer prefix leaves too few digits. The bound on the prefix size
  // keeps the subtraction below from wrapping when the prefix is empty.
  for (size_t cut = 0; cut <= 1 && cut <= prefix.size(); ++cut) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      std::string candidate = std::string(prefix.substr(0, prefix.size() - cut)) + letter;
      // The second round can produce the given prefix again, which is the one that clashed.
      if (candidate == prefix || ListFileCapacity(candidate) < needed) continue;
      bool named = false;
      for (const auto& [file_dir, list_file] : area_config_.areas) {
        if (IsNumberedListName(DosUpper(list_file), candidate)) named = true;
      }
      if (!named) return ", such as /N" + candidate;
    }
  }
  return "";
}

}  // namespace vorn
