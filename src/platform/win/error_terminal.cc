// Standard error as a console a run may show its progress on. A console
// has no background: the run owns it while it runs.

#include "platform/host_process/error_terminal.h"

#include <windows.h>

#include <cstdlib>

#include "platform/host_process/terminal.h"

namespace vorn {
namespace {

bool IsConsole(DWORD which) {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StandardErrorTakesProgress() {
  return IsConsole(STD_ERROR_HANDLE) && TermShowsScreen(std::getenv("TERM"));
}

bool StandardErrorInForeground() { return true; }

int StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace vorn
