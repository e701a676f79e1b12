#include "control/run_main.h"

#include <map>
#include <memory>
#include <string>

#include "control/list_file_names.h"
#include "control/report_file.h"
#include "control/run_checks.h"
#include "control/run_state.h"
#include "control/switch_warnings.h"
#include "control/switches.h"
#include "datafiles/file_error_state.h"
#include "datafiles/imported_areas.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"
#include "platform/run_lock.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"

namespace vorn {
namespace {

void WriteLine(Console& console, std::string_view text) {
  ConsoleWrite(console, text);
  ConsoleWrite(console, "\r\n");
}

// The BBS's directory, the one that holds FILECFG.PRO, is the current one.
// 0, or 32 when another run holds it. A directory that cannot be locked at
// all (a network file system without flock) leaves the run to the locks of
// the files themselves, as before, with a note.
int TakeRunLock(RunLock& lock, bool wait, Notes& notes) {
  int16_t error = lock.Acquire(".", false);
  if (error == kDosFileLocked && wait) {
    notes.Note("another run is importing into this BBS: waiting for it to end");
    error = lock.Acquire(".", true);
  }
  if (error == kDosOk) return 0;
  std::string reason = std::to_string(error) + " - " + std::string(DosErrorText(error));
  if (error == kDosFileLocked) {
    notes.Note("another run is importing into this BBS: the directory of FILECFG.PRO is locked (" +
               reason +
               "); nothing was written: run again when it has ended, or give --wait to wait "
               "for it");
    return error;
  }
  notes.Note("the directory of FILECFG.PRO cannot be locked for the whole run (" + reason +
             "): going on with the lock of each file only, so another run at the same time "
             "could mix its areas with this one's");
  return 0;
}

void Count(const AreaOutcome& outcome, RunSummary& summary) {
  switch (outcome.area) {
    case AreaOutcome::Area::kMade:
      ++summary.areas_made;
      break;
    case AreaOutcome::Area::kNoList:
      ++summary.directories_without_list;
      break;
    case AreaOutcome::Area::kListNameTooLong:
      ++summary.list_names_too_long;
      break;
  }
  summary.entries_written += outcome.entries_written;
  summary.files_not_found += outcome.files_not_found;
  if (outcome.list_read_failed) ++summary.lists_damaged;
  if (outcome.list_appended) ++summary.lists_appended;
}

// Whether a list file of that name holds anything. A run that failed while
// it wrote a list leaves it as it was, so an empty or missing list of an
// area is one still to be written; written again, a list that a whole run
// left empty stays empty.
bool HoldsData(FileSystem& fs, std::string_view dos_name) {
  std::unique_ptr<File> file;
  uint64_t size = 0;
  return fs.Open(dos_name, OpenMode::kRead, &file) == kDosOk && file->Size(&size) == kDosOk &&
         size > 0;
}

}  // namespace

std::string BannerText() {
  return "VORN - CD file importer for Proboard - Version 1.05\r\n"
         "Turns the directories of a CD-ROM into file areas of the BBS.\r\n"
         "\r\n";
}

int RunMain(std::string_view command_tail, const RunSettings& settings, RunParts& parts,
            RunReport& report) {
  Notes& notes = parts.notes;
  RunState state;
  ReadCommandLine(state, command_tail);
  SetCursor(parts.screen, 1, 1);
  ConsoleWrite(parts.console, BannerText());
  for (const std::string& warning : SwitchWarnings(state)) notes.Note(warning);

  if (!HasRequiredSwitches(state)) {
    PrintUsage(parts.console);
    // A script that forgot a switch must not read success.
    return 1;
  }
  std::string problem;
  if (!ReadSwitches(state, &problem)) {
    notes.Note(problem);
    return 1;
  }

  // Held to the end of the run's writes; a run ended early keeps it until
  // the process is gone.
  RunLock lock;
  if (!settings.dry_run) {
    if (int status = TakeRunLock(lock, settings.wait, notes); status != 0) return status;
  }
  RunChecks checks(parts.fs, parts.data, parts.search, parts.screen, notes);
  if (int status = checks.CheckBeforeWriting(state); status != 0) return status;
  // FileDir -> ListFile of the areas an earlier run made.
  std::map<std::string, std::string> imported;
  if (settings.skip_imported) {
    if (int16_t error = ReadImportedAreas(parts.fs, &imported); error != kDosOk) {
      notes.Note("FILECFG.PRO could not be read for --skip-imported (" + std::to_string(error) +
                 " - " + std::string(DosErrorText(error)) + "); nothing was written");
      return error;
    }
  }
  report.checked = true;
  RunSummary& summary = report.summary;

  DirQueue queue;
  WriteLine(parts.console, "Getting Directory Tree stucture from CD-Rom...");
  state.AreaCount = 0;
  // Each collected directory is processed as soon as the breadth-first
  // collection reaches it, in the order of the queue: the same order, and
  // the same files, as collecting the whole tree first, from one reading of
  // each directory.
  auto upcoming = [&](size_t i) { return queue.At(i).Path.Trimmed(); };
  std::string base;  // reused from directory to directory
  auto process = [&](const DirQueueEntry& entry, size_t index) {
    if (parts.read_ahead != nullptr) {
      parts.read_ahead->Reached(index, queue.Count(), upcoming, state.CdListName.value());
    }
    parts.fs.SetDirectoriesAhead(queue.Count() - index);
    base.assign(state.ListNamePrefix.Trimmed()).append(std::to_string(state.AreaCount));
    state.ListFileBase.Assign(base);
    // A directory passed over keeps its number, so the others keep theirs.
    ++state.AreaCount;
    state.DirName.Assign(entry.Name.view());
    state.CurrentPath.Assign(entry.Path.view().substr(0, kMaxDirPathLength));
    ReportedDirectory reported;
    reported.number = static_cast<size_t>(state.AreaCount - 1);
    reported.path = TrimTrailingBlanks(state.CurrentPath.value());
    reported.name = TrimTrailingBlanks(state.DirName.view());
    reported.cd_list_name = state.CdListName.value();
    if (report.file != nullptr) report.file->Reached(reported.number, reported.path);
    auto passed_over = [&] {
      ++summary.already_imported;
      reported.imported_before = true;
      if (report.file != nullptr) report.file->Directory(reported);
    };
    AreaValues area;
    if (!imported.empty()) {
      auto found = imported.find(DosUpper(TrimTrailingBlanks(state.CurrentPath.value())));
      if (found != imported.end()) {
        if (HoldsData(parts.fs, found->second)) {
          passed_over();
          return;
        }
        if (!IsUsableListFileName(found->second)) {
          notes.Note("directory " + found->first + " stands in FILECFG.PRO with the list file " +
                     found->second + ", which cannot be written: passed over");
          passed_over();
          return;
        }
        // The record was made, its list not: a run stopped in between.
        area.RecordExists = true;
        area.ListFile = found->second;
      }
    }
    area.DirName = state.DirName.view();
    area.CurrentPath = state.CurrentPath.value();
    area.ListFileBase = state.ListFileBase.view();
    area.AccessLevel = state.AccessLevel;
    area.GroupNumber = state.GroupNumber;
    area.StartColumn = state.StartColumn;
    area.CdListName = state.CdListName.value();
    const AreaOutcome outcome = parts.import.ProcessDirectory(area);
    Count(outcome, summary);
    if (report.file != nullptr) {
      reported.outcome = &outcome;
      report.file->Directory(reported);
    }
  };
  DirectoryTree tree(parts.search, queue, notes);
  // The visits write CurrentPath: the tree starts from a copy of the /P path.
  const std::string start(state.CurrentPath.value());
  tree.CollectDirectoryTree(start, process);
  summary.paths_too_long = tree.left_out().path_too_long;
  summary.past_queue_limit = tree.left_out().queue_full;

  // What the disc gave trouble with on the way: counted, and the run
  // completed, but not all of it.
  AddDiscProblems(parts.fs.problems(), &summary);
  WriteLine(parts.console, "Done!!!");
  return summary.LeftSomethingOut() ? 1 : 0;
}

}  // namespace vorn
