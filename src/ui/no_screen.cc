#include "ui/no_screen.h"

#include <string>

#include "ui/report_lines.h"

namespace vorn {

void NoScreen::MessageWindow(const MessageLines& centred) {
  std::string text;
  for (const FixedText<45>* line : {&centred.Line1, &centred.Line2, &centred.Line3}) {
    std::string_view value = TrimTrailingBlanks(TrimLeadingBlanks(line->view()));
    if (value.empty()) continue;
    text.append(value);
    text.push_back('\n');
  }
  err_.Write(text);
}

HaltChoice NoScreen::HaltWindow(std::string_view report) {
  std::string text = "Application Halted By STOP Command\n";
  for (const std::string& line : SplitReportLines(report)) {
    text.append(line);
    text.push_back('\n');
  }
  err_.Write(text);
  return HaltChoice::kHalt;
}

}  // namespace vorn
