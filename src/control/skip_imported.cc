#include "control/skip_imported.h"

#include <algorithm>
#include <memory>

#include "control/list_file_names.h"
#include "datafiles/file_error_state.h"
#include "datafiles/run_journal.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

bool ListExists(FileSystem& fs, std::string_view dos_name) {
  std::unique_ptr<File> file;
  return fs.Open(dos_name, OpenMode::kRead, &file) == kDosOk;
}

// Whether a list file of that name holds anything, for the records of runs
// before the last: a run that failed while it wrote a list left it as it
// was, so an empty or missing list of an area is one still to be written;
// written again, a list that a whole run left empty stays empty.
bool HoldsData(FileSystem& fs, std::string_view dos_name) {
  std::unique_ptr<File> file;
  uint64_t size = 0;
  return fs.Open(dos_name, OpenMode::kRead, &file) == kDosOk && file->Size(&size) == kDosOk &&
         size > 0;
}

}  // namespace

int16_t SkipImported::ReadWholeLists(FileSystem& fs, Notes& notes) {
  RunJournalContents last;
  int16_t error = ReadRunJournal(fs, &last);
  if (error != kDosOk) {
    notes.Note(std::string(kRunJournalName) + " could not be read for --skip-imported (" +
               DosErrorReason(error) + "); nothing was written");
    return error;
  }
  // An undone run holds no area any more.
  const size_t kept = last.undoing ? 0 : std::min<size_t>(last.kept, last.areas.size());
  for (size_t i = 0; i < kept; ++i) {
    if (last.areas[i].done) whole_lists_.insert(last.slots[last.areas[i].slot].name);
  }
  return kDosOk;
}

std::string_view SkipImported::ListFileOf(std::string_view path) const {
  auto found = imported_.find(DosUpper(path));
  return found == imported_.end() ? std::string_view() : std::string_view(found->second);
}

SkipImported::Verdict SkipImported::Visit(std::string_view path, FileSystem& fs,
                                          Notes& notes) const {
  Verdict verdict;
  if (imported_.empty()) return verdict;
  auto found = imported_.find(DosUpper(path));
  if (found == imported_.end()) return verdict;
  // An area the last run ended whole is complete while its list is there.
  const bool whole = whole_lists_.count(DosUpper(found->second)) != 0;
  if ((whole && ListExists(fs, found->second)) || HoldsData(fs, found->second)) {
    verdict.pass_over = true;
    return verdict;
  }
  if (!IsUsableListFileName(found->second)) {
    notes.Note("directory " + found->first + " stands in FILECFG.PRO with the list file " +
               found->second + ", which cannot be written: passed over");
    verdict.pass_over = true;
    return verdict;
  }
  verdict.record_list = found->second;
  return verdict;
}

}  // namespace vorn
