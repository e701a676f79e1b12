#pragma once

// What a run checks before it writes its first byte, so that a run that
// cannot finish, or that would do what the operator did not mean, leaves
// nothing behind: the /P directory there; and, only when some directory
// will become an area, FILECFG.PRO there, openable and a whole number of
// records, the /N directory there and reachable by DOS, a usable list file
// name for every area, and no area that an earlier run made already.
//
// Which directories become areas (those with their list) and the numbers
// they get are known only from the tree: the tree is walked beforehand, but
// only where an answer hangs on it (the /N name part can number only so
// many directories, or FILECFG.PRO holds areas of this /P path and /N
// prefix). That walk lists each directory once and opens nothing.
//
// The checks that need an area are made at the first one, after its
// "AREA:" line: the console then shows what it would have shown up to the
// first write, and the window of a failed open comes where that open would
// have failed.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "control/long_options.h"
#include "datafiles/data_files.h"
#include "datafiles/imported_areas.h"
#include "datafiles/run_state.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"
#include "ui/screen.h"

namespace vorn {

// What the walk beforehand learnt of the areas to be made.
struct AreaPlan {
  bool walked = false;
  uint64_t areas = 0;
  uint64_t last_number = 0;  // of the last area
  // The first area whose number no list file name can carry.
  bool over_capacity = false;
  uint64_t over_number = 0;
  std::string over_path;
  // Areas whose file directory and list file stand in FILECFG.PRO already.
  uint64_t imported = 0;
  std::string imported_example;  // "D:\GAMES\ as C:\CDLIST\DISC0.BBS"
  // The first area whose list FILECFG.PRO names already for an area of
  // another file directory: two areas would share one list.
  bool shared_list = false;
  std::string shared_path;        // the directory to become an area
  std::string shared_list_name;   // the list it would be written to
  std::string shared_owner_name;  // the area that list is already for
  std::string shared_owner_dir;   // and that area's file directory
};

class RunChecks {
 public:
  // Of the options: --skip-imported passes over the areas FILECFG.PRO
  // holds and --allow-reimport makes them again, where either is refused
  // otherwise; --allow-misaligned appends to a FILECFG.PRO of broken
  // records; with --describe a directory with files and no list becomes an
  // area too.
  RunChecks(FileSystem& fs, DataFiles& data, DirectorySearch& search, Screen& screen, Notes& notes,
            const LongOptions& options)
      : fs_(fs), data_(data), search_(search), screen_(screen), notes_(notes), options_(options) {}

  // Before the tree is collected: 0, or 3 with the reason told.
  int CheckStartDirectory(const RunState& state);
  // Before the tree is collected: reads FILECFG.PRO where it can (a failure
  // is met at the first area) and walks the tree where an answer hangs on
  // it. Tells nothing.
  void Plan(const RunState& state);
  // FILECFG.PRO as Plan read it, and the error of that read (0 when read).
  const AreaConfigContents& area_config() const { return area_config_; }
  int16_t area_config_error() const { return area_config_error_; }
  const AreaPlan& plan() const { return plan_; }

  // At the first area, before anything is written: 0, or the run's status
  // with the reason told; no check ends the run itself. A failed open of
  // FILECFG.PRO or the missing /N directory is shown as a failed open of that
  // file would be, with its window, and has its status.
  int CheckBeforeFirstArea(const RunState& state);

 private:
  int CheckAreaConfig();
  int CheckWholeRecords();
  int CheckListDirectory(std::string_view prefix);
  int CheckListNames(std::string_view prefix);
  int CheckImportedBefore();
  int CheckListsOfOtherAreas(std::string_view prefix);
  std::string UnusedPrefixExample(std::string_view prefix) const;
  // One directory of the walk beforehand that becomes area `number`.
  void PlanArea(const std::string& dir, uint64_t number, std::string_view prefix);

  FileSystem& fs_;
  DataFiles& data_;
  DirectorySearch& search_;
  Screen& screen_;
  Notes& notes_;
  const LongOptions& options_;
  AreaConfigContents area_config_;
  int16_t area_config_error_ = 0;
  AreaPlan plan_;
  // What the walk beforehand looks for (Plan): the areas of an earlier run
  // that this one would make again, as file directory and list; the first
  // record naming each list of this prefix, by list; the directories that
  // stand in FILECFG.PRO, which --skip-imported passes over.
  std::set<std::pair<std::string, std::string>> earlier_;
  std::map<std::string, size_t> list_owners_;  // index in area_config_
  std::set<std::string> passed_over_;
};

}  // namespace vorn
