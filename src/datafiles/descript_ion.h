#pragma once

// A directory's DESCRIPT.ION: one line per file or subdirectory, ended by
// CR LF or LF. The name comes first, in double quotes when it holds blanks,
// then one or more blanks (or TABs), then the description, up to the end of
// the line or to the first ^D, after which the line belongs to other
// programs; trailing blanks are dropped. A line without a description
// describes nothing. A ^Z where a line begins ends the data; inside a
// description it ends the description, as ^D does.
//
// A description followed by ^D and the byte 0xC2 holds several lines, "\n"
// between them and "\\" for a backslash (Total Commander writes its
// multi-line comments so). Escape sequences and the other control bytes are
// taken out of every line, as they are of a FILE_ID.DIZ: the BBS would show
// them to its callers.

#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

class DescriptIon {
 public:
  static DescriptIon Parse(std::string_view bytes);

  // The description of `name`, matched without regard to case (a to z);
  // null when the file holds none. Of two lines for one name the first
  // counts. The lines of a multi-line description are separated by LF.
  const std::string* Find(std::string_view name) const;
  size_t size() const { return by_name_.size(); }

 private:
  std::unordered_map<std::string, std::string> by_name_;  // upper-cased name
};

}  // namespace vorn
