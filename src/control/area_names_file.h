#pragma once

// The file of --area-names=file:FILE: which name each DOS directory path
// gets. Two forms are read:
//
//   lines of a path, blanks or a TAB, an optional <DIR>, then the name, as
//   the operator writes them and as a disc's own DIRS.TXT has them:
//       docs            <DIR>            Documentation about this disc
//       D:\WIN\UTILS<TAB>Windows utilities
//
//   the "path:" blocks of an index such as a disc's 00-INDEX.TXT, each path
//   named by the line above it (its other lines are not read):
//       Basic Beehive files
//       path: \beehive\basic
//
// A path with a drive is one of that drive, one with a leading backslash
// one from the disc's root, any other one below /P.

#include <map>
#include <string>
#include <string_view>

namespace vorn {

// The key of a DOS directory path: upper case, backslashes, one at the end.
std::string AreaPathKey(std::string_view path);

// A name without control codes: each would reach the BBS's screen, and
// becomes a blank.
std::string PrintableName(std::string_view text);

// The names of the file's lines, by the key of their paths (of two lines for
// one path the first counts); false with *problem naming the line that is
// not a path and a name.
bool ParseAreaNamesFile(std::string_view bytes, std::string_view file_name,
                        std::map<std::string, std::string>* names, std::string* problem);

}  // namespace vorn
