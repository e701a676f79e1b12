#pragma once

// One collected CD directory becomes one file area: when the directory has
// its list file, the area's list file is made, one record is appended to
// FILECFG.PRO, and the list is written from the CD's. A directory without a
// readable list file leaves no trace in any file; with --describe, one that
// has no list file but has files gets a list made from the directory itself.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/run_journal.h"
#include "datafiles/run_state.h"
#include "import/convert_file_list.h"
#include "import/file_descriptions.h"
#include "import/made_list.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/notes.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The values of one area: the run's state (its switch values, and the
// directory being processed, blank-filled as stored), and what the run says
// of this area besides.
struct AreaValues {
  explicit AreaValues(const RunState& state) : run(state) {}

  const RunState& run;
  // An area that a record of FILECFG.PRO holds already, without its list
  // file: the list is written under `record_list_file`, the record's name for
  // it, and no second record is appended.
  bool record_exists = false;
  std::string_view record_list_file;
  // The directory's slot in the run's journal (announced before; see
  // AreaImport::SetJournal).
  uint32_t journal_slot = 0;
  // The area's name; the directory's when empty.
  std::string_view area_name;
  // --describe: entries without a description are described from the
  // directory's files, and a directory without a list file that has files
  // gets a list made from them.
  bool describe = false;
  // --columns=auto: each list's entry lines are read by the list's own
  // layout, not by the start column.
  bool auto_columns = false;
};

// What became of one directory.
struct AreaOutcome {
  enum class Area {
    kMade,             // a record and a list file
    kNoList,           // no readable list file: nothing written
    kListNameTooLong,  // its list file's path does not fit TextFileName: left out
    kRefused           // the check before the first area failed: nothing written
  };
  Area area = Area::kNoList;
  int refused_status = 0;  // kRefused: the run's exit status
  std::string list_file;   // the area's list file, when it was made
  size_t entries_written = 0;
  size_t files_not_found = 0;
  std::string names_not_found;     // as the list gives them, each followed by a blank
  size_t files_hidden = 0;         // listed, there, but hidden or system: DOS lists them not
  std::string names_hidden;        // as names_not_found
  size_t without_description = 0;  // entries left out for want of a description
  size_t lines_cut = 0;            // CD list lines longer than its record: their rest is lost
  size_t words_cut = 0;            // words longer than a list line, cut to fit
  // The CD's list could not be read to its end: the rest of it is left out.
  bool list_read_failed = false;
  int list_read_error = 0;  // the host's errno for it, when it gave one
  // The area's list file held lines before: this run's went after them.
  bool list_appended = false;
  // --describe: the list was made from the directory itself, and where the
  // descriptions of entries without one were found.
  bool list_made = false;
  size_t described_from_descript_ion = 0;
  size_t described_from_diz = 0;
  size_t written_without_description = 0;
};

// Processes directory after directory with one set of the run's pieces.
class AreaImport {
 public:
  AreaImport(DataFiles& data, DirectorySearch& search, Console& console, Screen& screen,
             Notes& notes)
      : data_(data),
        console_(console),
        screen_(screen),
        notes_(notes),
        converter_(search, console),
        descriptions_(search.file_system(), notes),
        made_list_(search) {}

  // Changes none of the values. A failure that cannot be overcome ends the
  // run (with the DOS error number as exit status).
  AreaOutcome ProcessDirectory(const AreaValues& area);

  // Called once, at the first directory whose list opens, after its "AREA:"
  // line and before anything is written for it: what the run checks only
  // when it makes an area at all. 0 lets the run go on; any other status
  // refuses the area, which is then kRefused with that status.
  void SetFirstAreaCheck(std::function<int()> check) { first_area_check_ = std::move(check); }
  // The run's journal, from the first area on: each area is begun there
  // before its first write and ended there once its list is closed. None
  // in a run that keeps no journal (--dry-run).
  void SetJournal(RunJournal* journal) { journal_ = journal; }

  // After the last area: FILECFG.PRO, held between records, let go; a
  // failed close ends the run as a failed write.
  void LetGoOfRecords();

  // What describing cost and gave over the run so far.
  const DescriptionStats& description_stats() const { return descriptions_.stats(); }

  // With --wait: an area's list file that another program holds locked (the
  // BBS has it open as its area comes) is waited for, once noted, up to
  // `bound` and in steps of `step`, before its open fails as any other.
  static constexpr std::chrono::milliseconds kListLockWait{30000};
  static constexpr std::chrono::milliseconds kListLockStep{250};
  void WaitForLockedLists(std::chrono::milliseconds bound = kListLockWait,
                          std::chrono::milliseconds step = kListLockStep) {
    list_lock_wait_ = bound;
    list_lock_step_ = step;
  }

 private:
  // The steps of one directory, in their order. The CD's list named in
  // TextFileName: false, noted, when its path does not fit.
  bool NameCdList(std::string_view path, std::string_view cd_list_name);
  // The area's list file named; a name that cannot be written ends the run.
  void NameListFile(const AreaValues& area);
  // The journal hears of the area before its first write.
  void BeginArea(const AreaValues& area, std::string_view path);
  void AppendAreaRecord();
  // True when the list file held lines before. `may_exist`: a record
  // names it already, so it is likely there.
  bool OpenListFile(bool may_exist);
  // Until the list file is no longer locked, or the wait is over.
  void WaitWhileListLocked();
  void ConvertList(const AreaValues& area, std::string_view path, AreaOutcome* outcome);
  void CloseLists(bool list_made);
  void EndArea(const AreaValues& area);
  // The journal could not be written: the area is not begun, or the run
  // cannot say it ended; the run ends with the error as its status.
  [[noreturn]] void EndOnJournalFailure(int16_t error);

  // A write to an output file failed (a full disk, an I/O error): reported
  // like a failed open, and the run ends with the error as its status.
  [[noreturn]] void EndOnWriteFailure(const DeclaredFile& file, int16_t error);

  DataFiles& data_;
  Console& console_;
  Screen& screen_;
  Notes& notes_;
  FileListConverter converter_;
  std::function<int()> first_area_check_;
  RunJournal* journal_ = nullptr;
  FileDescriptions descriptions_;
  MadeList made_list_;
  // Reused from directory to directory, so the common path allocates
  // nothing: the progress line being built, the names of the two lists.
  std::string text_;
  std::string cd_list_;
  std::string list_file_;
  std::chrono::milliseconds list_lock_wait_{0};  // none without --wait
  std::chrono::milliseconds list_lock_step_{0};
};

}  // namespace vorn
