#include "ui/show_message.h"

#include <string>

namespace vorn {

MessageLine CentreLine(std::string_view line) {
  std::string_view text = TrimTrailingBlanks(TrimLeadingBlanks(line));
  if (text.empty()) return MessageLine();
  // Half the surplus, rounded up: an odd one puts the extra blank on the left.
  std::string centred((MessageLine::kSize - text.size() + 1) / 2, ' ');
  centred.append(text);
  return MessageLine(centred);
}

void ShowMessage(MessageLines& lines, Screen& screen) {
  lines.Line1 = CentreLine(lines.Line1.view());
  lines.Line2 = CentreLine(lines.Line2.view());
  lines.Line3 = CentreLine(lines.Line3.view());
  screen.MessageWindow(lines);
  lines.Clear();
}

}  // namespace vorn
