#pragma once

// The TEX work group (62 bytes), never written to a file:
//
//   offset  field   type
//        0  DBNAME  PSTRING(9)   not used
//        9  DBIDX   SHORT        not used
//       11  TXTLEN  SHORT        not used
//       13  DESC    PSTRING(49)  one description line, at most 48 characters

#include <cstdint>

#include "datafiles/fields.h"

namespace vorn {

struct TexGroup {
  CountedText<9> DBNAME;
  int16_t DBIDX = 0;
  int16_t TXTLEN = 0;
  CountedText<49> DESC;

  void Clear() {
    DBNAME.Clear();
    DBIDX = 0;
    TXTLEN = 0;
    DESC.Clear();
  }
};

}  // namespace vorn
