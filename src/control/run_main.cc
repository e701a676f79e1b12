#include "control/run_main.h"

#include <string>

#include "control/run_state.h"
#include "control/run_totals.h"
#include "control/switches.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"

namespace vorn {
namespace {

void WriteLine(Console& console, std::string_view text) {
  ConsoleWrite(console, text);
  ConsoleWrite(console, "\r\n");
}

}  // namespace

std::string BannerText() {
  return "VORN - CD file importer for Proboard - Version 1.05\r\n"
         "Turns the directories of a CD-ROM into file areas of the BBS.\r\n"
         "\r\n";
}

int RunMain(std::string_view command_tail, DirectorySearch& search, AreaImport& import,
            Console& console, Screen& screen, Notes& notes) {
  RunState state;
  ReadCommandLine(state, command_tail);
  SetCursor(screen, 1, 1);
  ConsoleWrite(console, BannerText());

  if (!HasRequiredSwitches(state)) {
    PrintUsage(console);
    return 0;
  }
  std::string problem;
  if (!ReadSwitches(state, &problem)) {
    notes.Note(problem);
    return 1;
  }

  DirQueue queue;
  WriteLine(console, "Getting Directory Tree stucture from CD-Rom...");
  state.AreaCount = 0;
  RunTotals totals;
  // Each collected directory is processed as soon as the breadth-first
  // collection reaches it, in the order of the queue: the same order, and
  // the same files, as collecting the whole tree first, from one reading of
  // each directory.
  auto process = [&](const DirQueueEntry& entry, size_t) {
    std::string base(state.ListNamePrefix.Trimmed());
    base.append(std::to_string(state.AreaCount));
    state.ListFileBase.Assign(base);
    ++state.AreaCount;
    state.DirName.Assign(entry.Name.view());
    state.CurrentPath.Assign(entry.Path.view().substr(0, kMaxDirPathLength));
    AreaValues area;
    area.DirName = state.DirName.view();
    area.CurrentPath = state.CurrentPath.value();
    area.ListFileBase = state.ListFileBase.view();
    area.AccessLevel = state.AccessLevel;
    area.GroupNumber = state.GroupNumber;
    area.StartColumn = state.StartColumn;
    area.CdListName = state.CdListName.value();
    totals.Add(import.ProcessDirectory(area));
  };
  DirectoryTree tree(search, queue, notes);
  // The visits write CurrentPath: the tree starts from a copy of the /P path.
  const std::string start(state.CurrentPath.value());
  tree.CollectDirectoryTree(start, process);
  totals.left_out = tree.left_out();

  WriteLine(console, "Done!!!");
  // A disc error noted on the way: the run completed, but not all of it.
  const bool disc_errors = search.file_system().problems().disc_errors > 0;
  return totals.lists_read_failed > 0 || disc_errors ? 1 : 0;
}

}  // namespace vorn
