#include "control/program.h"

#include <memory>

#include "control/run_context.h"
#include "control/run_main.h"
#include "control/switches.h"
#include "platform/host_file_system.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/run_output.h"

namespace vorn {

int RunProgram(int argc, char** argv) {
  // First, before any other thread: it decides how the signals are taken.
  RunOutput output;

  std::unique_ptr<HostFileSystem> fs = HostFileSystem::FromEnvironment(Diagnose);
  RunContext context(*fs, output.console(), output.screen());
  PrepareScreen(output.screen());
  int status = RunMain(CommandTail(argc, argv), context);
  FinishRun();
  return status;
}

}  // namespace vorn
