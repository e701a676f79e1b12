#pragma once

// The whole run: the banner, the switches, the checks before the first
// write, the tree of the CD collected breadth-first, and every collected
// directory handed to the processing in turn, then "Done!!!".

#include <string>
#include <string_view>

#include "control/run_report.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/directories_ahead.h"
#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "platform/notes.h"
#include "platform/read_ahead.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The banner's lines, each written with CR LF; the last one is empty.
std::string BannerText();

// The options that change what a run does.
struct RunSettings {
  bool dry_run = false;        // the file system writes nothing: no run lock either
  bool skip_imported = false;  // pass over directories FILECFG.PRO holds already
  bool wait = false;           // wait for another run on the BBS instead of failing
};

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
  // Reads the directories the run comes to next, where that pays; none
  // when null.
  ReadAhead* read_ahead = nullptr;
  // Told how many directories are still ahead, before each; none when null.
  DirectoriesAhead* directories_ahead = nullptr;
};

// Runs the job for the command tail, counting in `report` what it did.
// Returns the exit status of a run that was not ended early: 0; 1 when a
// required switch is missing, a switch value cannot be used, or something
// was left out (a limit, a CD list not read to its end); 3 when the /P
// directory is not there; 32 when another run holds the BBS.
int RunMain(std::string_view command_tail, const RunSettings& settings, RunParts& parts,
            RunReport& report);

}  // namespace vorn
