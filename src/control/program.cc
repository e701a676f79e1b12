#include "control/program.h"

#include <memory>

#include "control/run_main.h"
#include "control/switches.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/directory_search.h"
#include "platform/host_file_system.h"
#include "platform/output_stream.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/no_screen.h"
#include "ui/stream_console.h"
#include "ui/terminal_screen.h"

namespace vorn {

int RunProgram(int argc, char** argv) {
  // Registered first, so held notes are written after the terminal is back.
  AtEndRun(FlushDiagnostics);

  std::unique_ptr<HostFileSystem> fs = HostFileSystem::FromEnvironment(Diagnose);
  StreamConsole stream_console;
  bool stdout_is_terminal = OutputStream(1, 0).IsTerminal();
  std::unique_ptr<TerminalScreen> terminal = OpenTerminalScreen(stdout_is_terminal);
  NoScreen no_screen;
  Screen* screen = terminal ? static_cast<Screen*>(terminal.get()) : &no_screen;
  // Console texts are drawn on the screen only when standard output is the
  // terminal; redirected, they go there byte for byte.
  Console* console = terminal && stdout_is_terminal ? &terminal->console() : &stream_console;
  AtEndRun([console] { console->Flush(); });

  // The run's pieces: the declared files, one search for the tree and for
  // the listed files alike (the listing read for a directory's lookups
  // serves the scan below it, so each directory is read once), and the
  // processing of one directory that works with them.
  DataFiles data(*fs);
  DirectorySearch search(*fs);
  Notes& notes = ProgramNotes();
  AreaImport import(data, search, *console, *screen, notes);
  PrepareScreen(*screen);
  int status = RunMain(CommandTail(argc, argv), search, import, *console, *screen, notes);
  FinishRun();
  return status;
}

}  // namespace vorn
