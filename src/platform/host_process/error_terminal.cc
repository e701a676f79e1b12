/*
 * Asks the system afresh at each call, so a resize or a move to the background shows in the next
 * answer.
 */
#include "platform/host_process/error_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host_process/terminal.h"

namespace vorn {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorTakesProgress() {
  return isatty(STDERR_FILENO) == 1 && TermShowsScreen(std::getenv("TERM"));
}

// Without a terminal tcgetpgrp gives -1, which equals no process group.
bool StandardErrorInForeground() { return tcgetpgrp(STDERR_FILENO) == getpgrp(); }

int StandardErrorColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace vorn
