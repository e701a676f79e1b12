#pragma once

#include "datafiles/fields.h"

namespace vorn {

// One line of the message window.
using MessageLine = FixedText<45>;

// The three lines of the message window (135 bytes): STRING(45) at offsets
// 0, 45 and 90. All blanks at program start and after every message.
struct MessageLines {
  MessageLine Line1;
  MessageLine Line2;
  MessageLine Line3;

  void Clear() {
    Line1.Clear();
    Line2.Clear();
    Line3.Clear();
  }
};

}  // namespace vorn
