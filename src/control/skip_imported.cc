#include "control/skip_imported.h"

#include <memory>

#include "control/bbs_files/list_file_names.h"
#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// Whether a list file of that name holds anything: an empty or missing list
// of an area is one still to be written (a run that failed while it wrote
// it left it as it was; a damaged disc may have given it nothing). Written
// again, a list that the disc leaves empty stays empty.
bool HoldsData(FileSystem& fs, std::string_view dos_name) {
  std::unique_ptr<File> file;
  uint64_t size = 0;
  return fs.Open(dos_name, OpenMode::kRead, &file) == kDosOk && file->Size(&size) == kDosOk &&
         size > 0;
}

}  // namespace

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
  if (HoldsData(fs, found->second)) {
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
