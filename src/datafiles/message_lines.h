#pragma once

#include "datafiles/fields.h"

namespace vorn {

// The three lines of the message window (135 bytes): STRING(45) at offsets
// 0, 45 and 90. All blanks at program start and after every message.
struct MessageLines {
  FixedText<45> Line1;
  FixedText<45> Line2;
  FixedText<45> Line3;

  void Clear() {
    Line1.Clear();
    Line2.Clear();
    Line3.Clear();
  }
};

}  // namespace vorn
