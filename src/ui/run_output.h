#pragma once

// Where a run's output goes, and how it is given back on every way out.
// The screen is the terminal on standard output, or none; console texts are
// drawn on the screen when there is one and go to standard output byte for
// byte otherwise (quiet: nowhere); standard error comes after what standard
// output holds.
//
// Besides the run, one thread: it paints the screen and waits for the
// signals that end a run. It alone writes to the terminal, so a run blocked
// on a slow disc still has its latest texts shown within a frame, and a
// signal is seen whatever the run is doing. On a signal it lets a write of a
// host file in progress end (platform/host_files/host_file.h), removes a window that is
// open, gives the terminal back, writes what standard output and
// standard error hold (each within a bound: a stopped terminal or an output
// that never drains cannot keep the process alive) and ends the process
// with 128 + the signal's number. On Ctrl+Z it lends the terminal back to
// the shell, stops the process, and draws the screen anew once it goes on.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host_process/exit_signals.h"
#include "platform/host_process/process.h"
#include "ui/console.h"
#include "ui/no_screen.h"
#include "ui/screen.h"
#include "ui/stream_console.h"
#include "ui/terminal_screen.h"

namespace vorn {

// How long each of the writes on the way out by a signal may take.
constexpr int kExitWriteMs = 500;
// The longest the painter waits before it looks whether the run has ended.
constexpr int kStopCheckMs = 100;

class RunOutput {
 public:
  // The program's first step: no other thread may run before it. Quiet:
  // no screen, and the console texts are dropped.
  explicit RunOutput(bool quiet);
  ~RunOutput();
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  Console& console() { return *console_; }
  // What the end by a signal does first, once a write of a host file in
  // progress has ended: on the painter's thread, bounded by kExitWriteMs,
  // in the order they were added.
  void OnSignalEnd(std::function<void(int signal_number)> action);
  Screen& screen() { return *screen_; }
  bool has_screen() const { return terminal_ != nullptr; }
  // A status line on standard error that the painter asks `line` for a
  // few times a second (the run's progress, at most `columns` wide) and
  // shows while the run is in the terminal's foreground; it is taken off
  // at the end of the run. Not with a screen.
  void ShowProgress(std::function<std::string(size_t columns)> line);
  // The painter asks for the line no more: once this returns it is not
  // inside `line` and never calls it again, so what `line` reads may go.
  void EndProgress();

 private:
  void Watch();
  void PaintProgress();
  // The end of the run on the run's own thread (its end, EndRun).
  void Finish();
  [[noreturn]] void EndBySignal(int signal_number);

  ExitSignals signals_;
  StreamConsole stream_console_;
  DroppedConsole dropped_console_;
  std::unique_ptr<TerminalScreen> terminal_;
  NoScreen no_screen_;
  Console* console_;
  Screen* screen_;
  std::mutex on_signal_end_mutex_;
  std::vector<std::function<void(int)>> on_signal_end_;
  std::mutex progress_mutex_;
  std::function<std::string(size_t columns)> progress_;
  int64_t progress_from_ns_ = 0;  // not shown before, so a short run shows none
  int64_t progress_painted_ns_ = 0;
  std::atomic<bool> stop_{false};
  BackgroundThread thread_;
};

}  // namespace vorn
