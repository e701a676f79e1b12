#pragma once

#include <cstdint>

#include "datafiles/dir_path.h"
#include "datafiles/fields.h"

namespace vorn {

// The state of one run, from the start of RunMain to its end.
struct RunState {
  FixedText<80> CommandLine;     // the command tail, upper-cased
  int16_t AccessLevel = 0;       // /A
  int16_t GroupNumber = 0;       // /G
  int32_t StartColumn = 0;       // /C, 14 when not given
  CountedText<13> CdListName;    // /F, a whole 8.3 name: at most 12 characters
  FixedText<64> ListNamePrefix;  // /N
  // The /P directory, then the directory being processed; ends in "\".
  DirPathText CurrentPath;
  FixedText<45> DirName;       // the directory being processed
  FixedText<64> ListFileBase;  // its list file's name without extension
  int32_t AreaCount = 0;       // directories handed on so far
};

}  // namespace vorn
