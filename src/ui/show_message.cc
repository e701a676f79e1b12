#include "ui/show_message.h"

#include <string>

namespace vorn {

FixedText<45> CentreLine(std::string_view line) {
  std::string_view text = TrimTrailingBlanks(TrimLeadingBlanks(line));
  if (text.empty()) return FixedText<45>();
  std::string centred((46 - text.size()) / 2, ' ');
  centred.append(text);
  return FixedText<45>(centred);
}

void ShowMessage(MessageLines& lines, Screen& screen) {
  lines.Line1 = CentreLine(lines.Line1.view());
  lines.Line2 = CentreLine(lines.Line2.view());
  lines.Line3 = CentreLine(lines.Line3.view());
  screen.MessageWindow(lines);
  lines.Clear();
}

}  // namespace vorn
