// The names of the ending signals, the same on every host (Windows' console
// events arrive as these signals).

#include <csignal>
#include <string>

#include "platform/host_process/exit_signals.h"

namespace vorn {

std::string EndingSignalName(int signal_number) {
  switch (signal_number) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGTERM:
      return "SIGTERM";
  }
  return "signal " + std::to_string(signal_number);
}

}  // namespace vorn
