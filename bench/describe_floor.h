#pragma once

// The plain describing floor shared by the benchmark's archive yardsticks
// (zip_floor.cc, arj_floor.cc, sevenzip_floor.cc): each gives the one thing
// that differs, how a FILE_ID.DIZ is found in an archive of its format.
//
//   PROGRAM [-j T] TREE LISTDIR CFGFILE
//
// TREE is read breadth-first, one readdir per directory; every file whose
// name ends in the format's extension is an archive. T threads (default 8)
// take the archives by index: open, fstat, the reader, close. Then, on one
// thread and in the walk's order, each directory that holds archives gets
// one list file (LISTDIR/DISCn.BBS: name, size, date and the DIZ's first
// line per archive, one write) and one 266-byte record appended to CFGFILE.
// That is the least work a run that describes archives does; the DOS rules
// of names and list lines are left out, as the other floors leave them out.

#include <string>

namespace bench {

// Reads the FILE_ID.DIZ at the root of the archive open on `fd` (of `size`
// bytes) into *text; false where there is none or the archive is unreadable.
using DizReader = bool (*)(int fd, long long size, std::string* text);

// The largest FILE_ID.DIZ a reader takes.
constexpr size_t kMaxDiz = 64 * 1024;

// Whether `name` is FILE_ID.DIZ, in any case.
bool IsDizName(const char* name, size_t length);

// The whole program: parses argv, walks, reads and writes; the exit status.
int RunDescribeFloor(int argc, char** argv, const char* extension, DizReader read);

}  // namespace bench
