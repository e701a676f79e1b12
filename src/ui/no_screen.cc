/*
 * Turns each window into one write of its escaped text to standard error and returns without
 * reading a key.
 */
#include "ui/no_screen.h"

#include "ui/diagnostics.h"
#include "ui/modal_windows.h"

namespace vorn {

void NoScreen::MessageWindow(const MessageLines& centred) {
  WriteStandardError(MessageWindowText(centred));
}

HaltChoice NoScreen::HaltWindow(std::string_view report) {
  WriteStandardError(HaltWindowText(report));
  return HaltChoice::kHalt;
}

}  // namespace vorn
