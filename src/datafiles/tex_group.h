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
#include "datafiles/list_line_columns.h"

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

// A description line passes through DESC on its way into the list: a wider
// description column would be cut there.
static_assert(decltype(TexGroup::DESC)::kMaxLength >= ListLineColumns::kDescription,
              "one line of the description column fits TexGroup::DESC");

}  // namespace vorn
