#pragma once

#include <cstdint>
#include <functional>

#include "control/long_options.h"
#include "control/report/run_outcome.h"
#include "platform/dos/creation_count.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"
#include "platform/readahead/directories_ahead.h"
#include "platform/readahead/read_ahead.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The whole program: wires the host's files, the screen and the console
// together, prepares the screen and runs the job. Returns the exit status.
int RunProgram(int argc, char** argv);

// What a run is given to work on: the host's files and output in the
// program, a file system in memory and a console that keeps its bytes in a
// test.
struct RunHost {
  FileSystem& fs;
  // Goes up with every file `fs` creates, so a listing taken earlier is
  // known stale.
  const CreationCount& creations;
  Console& console;
  Screen& screen;
  Notes& notes;
  ReadAhead* read_ahead = nullptr;  // none when null
  // Locks the BBS's directory for the run (RunParts::lock_bbs); empty: none.
  std::function<int16_t(bool wait)> lock_bbs;
  // Told how many directories are still ahead (RunParts::directories_ahead).
  DirectoriesAhead* directories_ahead = nullptr;
  std::function<void()> unlock_bbs;  // RunParts::unlock_bbs
  // RunParts::on_signal_end.
  std::function<void(std::function<void(int signal_number)>)> on_signal_end;
  // RunParts::threads_of_its_own.
  bool threads_of_its_own = false;
};

// The run of the split command line on `host`: for --dry-run a file system
// over it that keeps no writes, the declared files, one search for the tree
// and the lists, the processing of a directory; the screen prepared, then
// RunMain. Returns its exit status; `report` counts what it did.
int RunOnHost(const CommandLineArguments& arguments, const RunHost& host, RunOutcome& outcome);

}  // namespace vorn
