#pragma once

// The screen's clock and its guard against Ctrl+C and kill: a thread of its
// own that repaints about every frame, and that on SIGINT or SIGTERM gives
// the terminal back before the process ends with 128 + the signal's number
// (130 for Ctrl+C).

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vorn {

constexpr int kFrameMs = 30;

class TerminalTicker {
 public:
  // `tick` runs every `period_ms`; `on_signal` runs before the process ends.
  // The signals are caught only if the process did not start with them
  // ignored.
  TerminalTicker(int period_ms, std::function<void()> tick, std::function<void()> on_signal);
  // Stops the thread; the signals act as they did before.
  ~TerminalTicker();
  TerminalTicker(const TerminalTicker&) = delete;
  TerminalTicker& operator=(const TerminalTicker&) = delete;

 private:
  void Run();

  int period_ms_;
  std::function<void()> tick_;
  std::function<void()> on_signal_;
  sigset_t signals_;
  sigset_t old_mask_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace vorn
