#include "control/run_main.h"

#include <string>

#include "control/switches.h"
#include "import/process_directory.h"
#include "scan/dir_queue.h"
#include "scan/directory_tree.h"
#include "ui/diagnostics.h"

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

int RunMain(std::string_view command_tail, RunContext& context) {
  RunState state;
  ReadCommandLine(state, command_tail);
  SetCursor(context.screen, 1, 1);
  ConsoleWrite(context.console, BannerText());

  if (!HasRequiredSwitches(state)) {
    PrintUsage(context.console);
    return 0;
  }
  std::string problem;
  if (!ReadSwitches(state, &problem)) {
    Diagnose(problem);
    return 1;
  }

  DirQueue queue;
  WriteLine(context.console, "Getting Directory Tree stucture from CD-Rom...");
  state.AreaCount = 0;
  // Each collected directory is processed as soon as the breadth-first
  // collection reaches it, in the order of the queue: the same order, and
  // the same files, as collecting the whole tree first, from one reading of
  // each directory.
  auto process = [&](size_t k) {
    std::string base(state.ListNamePrefix.Trimmed());
    base.append(std::to_string(state.AreaCount));
    state.ListFileBase.Assign(base);
    ++state.AreaCount;
    const DirQueueEntry& entry = queue.At(k);
    state.DirName.Assign(entry.Name.view());
    state.CurrentPath.Assign(entry.Path.view().substr(0, 63));
    ProcessDirectory(state, context);
  };
  DirectoryTree(context.search, queue).CollectDirectoryTree(state, process);

  WriteLine(context.console, "Done!!!");
  return context.list_read_failed ? 1 : 0;
}

}  // namespace vorn
