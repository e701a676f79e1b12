#pragma once

// The whole run, in its steps: the banner and the switches, the run lock,
// the checks before the first write, an earlier run that did not end put
// back by its journal, the areas imported before (for --skip-imported), the
// run's own journal begun, the tree of the CD collected breadth-first with
// every collected directory visited in turn, then "Done!!!". With --undo:
// the banner, the lock, the putting back, and the last run taken back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "control/area_names.h"
#include "control/long_options.h"
#include "control/report/run_outcome.h"
#include "control/report/run_tally.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"
#include "platform/readahead/directories_ahead.h"
#include "platform/readahead/read_ahead.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The banner's lines, each written with CR LF; the last one is empty.
std::string BannerText();

// The run's pieces. `search` is the one `import` looks listed files up with,
// so each directory is read once.
struct RunParts {
  FileSystem& fs;
  DataFiles& data;
  DirectorySearch& search;
  AreaImport& import;
  Console& console;
  Screen& screen;
  Notes& notes;
  // What the areas are named (--area-names, read).
  const AreaNameRule& area_names;
  // Reads the directories the run comes to next, where that pays; none
  // when null.
  ReadAhead* read_ahead = nullptr;
  // Locks the BBS's directory (the current one) against other runs until
  // the end of the run, waiting for one that holds it when `wait`: kDosOk,
  // or the DOS number of the failure (32 when another run holds it). Empty:
  // the run takes no lock.
  std::function<int16_t(bool wait)> lock_bbs;
  // Told how many directories are still ahead, before each; none when null.
  DirectoriesAhead* directories_ahead = nullptr;
  // Lets the lock go again (a dry run only tries it); empty: none.
  std::function<void()> unlock_bbs;
  // Registers what to do, from the thread that ends the run on a signal
  // once the host's writes are stopped; empty: nothing can be.
  std::function<void(std::function<void(int signal_number)>)> on_signal_end;
  // Whether the run may hand work on the BBS's files to threads of its own
  // (the journal's syncs ahead, FILECFG.PRO let go while an area takes
  // long): a host's files may be shared between threads, a test's files in
  // memory are not.
  bool threads_of_its_own = false;
};

// Runs the job for the command tail as the long options say (--area-names
// comes read, in `parts`), counting in `report` what it did.
// Returns the exit status of a run that was not ended early: 0; 1 when a
// required switch is missing, a switch value cannot be used, or something
// was left out (a limit, a CD list not read to its end); before the first
// write, the DOS number of what stops it: 2 when FILECFG.PRO is missing, 3
// when the /N or /P directory is not there, 32 when another run holds the
// BBS or another program FILECFG.PRO, the number of a failed open or read of
// FILECFG.PRO otherwise; 5 when the journal finds the BBS's files changed
// since a run that did not end, or --undo cannot take the last run back. A
// failure while the areas are written ends the run with EndRun, the area
// it was writing taken back first.
int RunMain(std::string_view command_tail, const LongOptions& options, RunParts& parts,
            RunOutcome& outcome);

}  // namespace vorn
