#pragma once

// The list of a directory without a list file, made from the directory
// itself (with --describe): one entry line per file that a DOS search of
// "*.*" for normal files delivers, in its order (hidden and system files are
// left out as the search leaves them out), the description files left out.
// Each line holds the file's name alone, so the conversion describes it as
// it describes a listed entry without a description; a made list is laid out
// as a list of the usual columns, its descriptions from column 14, whatever
// /C says of the CD's lists.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/list_lines.h"
#include "platform/dos/directory_search.h"

namespace vorn {

class MadeList : public ListLines {
 public:
  // The column a made list's descriptions would start at.
  static constexpr size_t kStartColumn = kMaxShortName + 2;

  explicit MadeList(DirectorySearch& search) : search_(search) {}

  // Reads the names of the directory's files (`dir_path` ends in a
  // backslash), leaving out DESCRIPT.ION, FILES.BBS and `cd_list_name`; the
  // next line read is the first. Returns how many there are.
  size_t Collect(std::string_view dir_path, std::string_view cd_list_name);
  // The collected files that are archives by their names, as the listing
  // delivered them.
  const std::vector<DirEntry>& archives() const { return archives_; }

  bool AtEnd() override { return next_ >= names_.size(); }
  int16_t ReadNext() override;
  const FixedText<kFilRecordSize>& FIL() const override { return fil_; }
  size_t stored_length() const override { return stored_; }
  bool read_failed() const override { return false; }

 private:
  DirectorySearch& search_;
  std::vector<std::string> names_;
  std::vector<DirEntry> archives_;
  size_t next_ = 0;
  FixedText<kFilRecordSize> fil_;
  size_t stored_ = 0;
  std::string pattern_;
};

}  // namespace vorn
