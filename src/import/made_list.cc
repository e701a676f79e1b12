/*
 * Collects a directory's file names in search order and then hands them out one by one as the
 * lines of a list, each holding a name alone.
 */
#include "import/made_list.h"

#include <cstring>

#include "import/file_descriptions.h"
#include "platform/dos/dos_error.h"

namespace vorn {
namespace {

constexpr std::string_view kDefaultListName = "FILES.BBS";

}  // namespace

size_t MadeList::Collect(std::string_view dir_path, std::string_view cd_list_name) {
  names_.clear();
  archives_.clear();
  next_ = 0;
  // The comparison below is exact, so the list's name is put into the upper case of DOS names
  // first.
  const std::string list_name = DosUpper(cd_list_name);
  pattern_.assign(dir_path).append("*.*");
  for (bool found = search_.FindFirst(pattern_, 0); found; found = search_.FindNext()) {
    const std::string& name = search_.found().name;
    if (name == FileDescriptions::kDescriptIonName || name == kDefaultListName ||
        name == list_name) {
      continue;
    }
    names_.push_back(name);
    if (IsArchiveName(name)) archives_.push_back(search_.found());
  }
  return names_.size();
}

int16_t MadeList::ReadNext() {
  if (AtEnd()) return kDosRecordNotAvailable;
  // Blanks what the last line stored; otherwise A.TXT after LONGNAME.ZIP would leave AME.ZIP
  // behind it in the record.
  std::memset(fil_.data(), ' ', stored_);
  const std::string& name = names_[next_++];
  std::memcpy(fil_.data(), name.data(), name.size());
  stored_ = name.size();
  return kDosOk;
}

}  // namespace vorn
