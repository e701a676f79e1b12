#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/message_lines.h"
#include "ui/screen.h"

namespace vorn {

// A screen that keeps the windows it is asked to show, for tests: each
// message window as its three lines without their blanks around them, each
// halt window as its report. A halt window is answered with Halt.
class RecordingScreen : public Screen {
 public:
  void Prepare() override { ++prepared; }
  void SetCursor(int, int) override {}
  void MessageWindow(const MessageLines& centred) override {
    messages.push_back(
        {Bare(centred.Line1.view()), Bare(centred.Line2.view()), Bare(centred.Line3.view())});
  }
  HaltChoice HaltWindow(std::string_view report) override {
    halts.emplace_back(report);
    return HaltChoice::kHalt;
  }

  int prepared = 0;
  std::vector<std::vector<std::string>> messages;
  std::vector<std::string> halts;

 private:
  static std::string Bare(std::string_view line) {
    size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(line.substr(first, line.find_last_not_of(' ') - first + 1));
  }
};

}  // namespace vorn
