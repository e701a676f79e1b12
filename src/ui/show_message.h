#pragma once

#include <string_view>

#include "datafiles/fields.h"
#include "datafiles/message_lines.h"
#include "ui/screen.h"

namespace vorn {

// A message line without its leading and trailing blanks, centred in the
// line's width; an odd surplus puts the extra blank on the left.
MessageLine CentreLine(std::string_view line);

// Centres the three lines, shows them in the message window until the
// operator answers, and leaves all three lines blank.
void ShowMessage(MessageLines& lines, Screen& screen);

}  // namespace vorn
