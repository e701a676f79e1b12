#pragma once

// The list file of the k-th collected directory is named from the /N prefix
// and k (from 0): C:\PB\CDBBS\PIER gives C:\PB\CDBBS\PIER0.BBS, PIER1.BBS, ...
// Each name must be a DOS 8.3 name and the whole path must fit the text file
// name; DOS would cut a longer one, and two areas would share one list.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// How many directories the prefix can name: every k below it gives a usable
// list file name. 0 when not even k = 0 does (a name part that is no DOS
// name, or a path too long).
uint64_t ListFileCapacity(std::string_view prefix);

// Whether a whole list file name can be written as it stands: within the
// text file name's length, its last component a DOS 8.3 name.
bool IsUsableListFileName(std::string_view name);

// The list file name of directory k: prefix, the digits of k, ".BBS".
std::string ListFileName(std::string_view prefix, uint64_t k);
// Whether `list` (upper case) is a list file name `prefix` gives: the
// prefix, digits, ".BBS".
bool IsNumberedListName(std::string_view list, std::string_view prefix);

}  // namespace vorn
