#include "control/program.h"

#include <memory>

#include "control/run_context.h"
#include "control/run_main.h"
#include "control/switches.h"
#include "platform/host_file_system.h"
#include "platform/output_stream.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/no_screen.h"
#include "ui/stream_console.h"

namespace vorn {

int RunProgram(int argc, char** argv) {
  // Registered first, so held notes are written after the terminal is back.
  AtEndRun(FlushDiagnostics);

  std::unique_ptr<HostFileSystem> fs = HostFileSystem::FromEnvironment(Diagnose);
  StreamConsole stream_console;
  NoScreen no_screen;
  Console* console = &stream_console;
  Screen* screen = &no_screen;
  AtEndRun([console] { console->Flush(); });

  RunContext context(*fs, *console, *screen);
  PrepareScreen(*screen);
  int status = RunMain(CommandTail(argc, argv), context);
  FinishRun();
  return status;
}

}  // namespace vorn
