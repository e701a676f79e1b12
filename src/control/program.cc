#include "control/program.h"

#include <memory>

#include "control/long_options.h"
#include "control/run_drives.h"
#include "control/run_main.h"
#include "control/switches.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/directory_search.h"
#include "platform/host_file_system.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/run_output.h"

namespace vorn {

int RunProgram(int argc, char** argv) {
  // First, before any other thread: it decides how the signals are taken.
  RunOutput output;

  // The drives: a DOSBox configuration's, under the VORN_DRIVE_X variables.
  CommandLineArguments arguments;
  std::string problem;
  SplitArguments(argc, argv, &arguments, &problem);
  auto fs =
      std::make_unique<HostFileSystem>(RunDrives(arguments.options.dosbox_conf, ProgramNotes()),
                                       DriveMap::WorkingDirectory(), Diagnose);
  // The run's pieces: the declared files, one search for the tree and for
  // the listed files alike (the listing read for a directory's lookups
  // serves the scan below it, so each directory is read once), and the
  // processing of one directory that works with them.
  DataFiles data(*fs);
  DirectorySearch search(*fs);
  Notes& notes = ProgramNotes();
  AreaImport import(data, search, output.console(), output.screen(), notes);
  PrepareScreen(output.screen());
  int status =
      RunMain(CommandTail(argc, argv), search, import, output.console(), output.screen(), notes);
  FinishRun();
  return status;
}

}  // namespace vorn
