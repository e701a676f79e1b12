#pragma once

#include "ui/screen.h"

namespace vorn {

// The screen when there is no terminal (cron, CI, a pipe): nothing to clear,
// no cursor, and a window cannot wait for a key, so its lines go to standard
// error as plain text and it acts as answered: the message window as Ok, the
// halt window as Halt.
class NoScreen : public Screen {
 public:
  void Prepare() override {}
  void SetCursor(int, int) override {}
  void MessageWindow(const MessageLines& centred) override;
  HaltChoice HaltWindow(std::string_view report) override;
};

}  // namespace vorn
