#pragma once

// What a run checks before it writes its first byte, so that a run that
// cannot finish does not leave half a disc imported: FILECFG.PRO there and
// openable with its lock, the /N directory there, a usable list file name
// for every directory the run will number, and the /P directory there.
// Each failure says which switch or file is wrong and what to do, and comes
// back as the run's exit status: no check ends the run itself.

#include <string_view>

#include "control/run_state.h"
#include "datafiles/data_files.h"
#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "platform/notes.h"
#include "ui/screen.h"

namespace vorn {

class RunChecks {
 public:
  RunChecks(FileSystem& fs, DataFiles& data, DirectorySearch& search, Screen& screen, Notes& notes)
      : fs_(fs), data_(data), search_(search), screen_(screen), notes_(notes) {}

  // 0 when every check passes; otherwise the run's exit status, the reason
  // told. A failed open of FILECFG.PRO or the missing /N directory is shown
  // as a failed open of that file would be, with its window, and has its
  // status.
  int CheckBeforeWriting(const RunState& state);

 private:
  int CheckAreaConfig();
  int CheckListDirectory(std::string_view prefix);
  int CheckStartDirectory(std::string_view start);
  int CheckListNames(std::string_view prefix, std::string_view start);

  FileSystem& fs_;
  DataFiles& data_;
  DirectorySearch& search_;
  Screen& screen_;
  Notes& notes_;
};

}  // namespace vorn
