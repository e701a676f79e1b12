/*
 * Runs one thread whose wait for a blocked signal doubles as the frame timer: a timeout leads to a
 * tick, a signal to on_signal and the end of the process. The constructor blocks the signals and
 * the destructor puts the old mask back; a mask belongs to a thread, so both should run on the
 * same one.
 */
#include "platform/terminal_ticker.h"

#include <pthread.h>
#include <unistd.h>

#include <ctime>

namespace vorn {
namespace {

bool Ignored(int signal_number) {
  struct sigaction action;
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

TerminalTicker::TerminalTicker(int period_ms, std::function<void()> tick,
                               std::function<void()> on_signal)
    : period_ms_(period_ms), tick_(std::move(tick)), on_signal_(std::move(on_signal)) {
  sigemptyset(&signals_);
  for (int signal_number : {SIGINT, SIGTERM}) {
    if (!Ignored(signal_number)) sigaddset(&signals_, signal_number);
  }
  // Blocked here, so they wait for the thread's sigtimedwait whichever
  // thread they were sent to; the new thread inherits the mask.
  pthread_sigmask(SIG_BLOCK, &signals_, &old_mask_);
  thread_ = std::thread([this] { Run(); });
}

TerminalTicker::~TerminalTicker() {
  stop_ = true;
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void TerminalTicker::Run() {
  // 30 ms becomes 0 s and 30000000 ns; the split keeps the nanoseconds below one second.
  timespec period{period_ms_ / 1000, (period_ms_ % 1000) * 1000000L};
  while (!stop_) {
    siginfo_t info;
    int signal_number = sigtimedwait(&signals_, &info, &period);
    if (signal_number == SIGINT || signal_number == SIGTERM) {
      on_signal_();
      _exit(128 + signal_number);
    }
    if (!stop_) tick_();
  }
}

}  // namespace vorn
