#include "control/program.h"

#include <memory>

#include "control/run_main.h"
#include "control/switches.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/directory_search.h"
#include "platform/host_file_system.h"
#include "platform/read_ahead.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/run_output.h"

namespace vorn {
namespace {

constexpr size_t kReadAheadThreads = 4;

}  // namespace

int RunProgram(int argc, char** argv) {
  // First, before any other thread: it decides how the signals are taken.
  RunOutput output;

  std::unique_ptr<HostFileSystem> fs = HostFileSystem::FromEnvironment(Diagnose);
  // The run's pieces: the declared files, one search for the tree and for
  // the listed files alike (the listing read for a directory's lookups
  // serves the scan below it, so each directory is read once), and the
  // processing of one directory that works with them.
  DataFiles data(*fs);
  DirectorySearch search(*fs);
  Notes& notes = ProgramNotes();
  AreaImport import(data, search, output.console(), output.screen(), notes);
  // Its workers read through file systems of their own, and say nothing:
  // the run meets every failure again and reports it.
  ReadAhead read_ahead([] { return HostFileSystem::FromEnvironment([](std::string_view) {}); },
                       kReadAheadThreads);
  PrepareScreen(output.screen());
  int status = RunMain(CommandTail(argc, argv), search, import, output.console(), output.screen(),
                       notes, &read_ahead);
  FinishRun();
  return status;
}

}  // namespace vorn
