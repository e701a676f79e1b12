#pragma once

// The signals that end a run: SIGINT (Ctrl+C), SIGTERM (kill), SIGHUP (the
// terminal closed) and SIGQUIT (Ctrl+\). They are blocked in every thread
// and read from a descriptor by the one thread that waits for them, so none
// of them lands in the middle of a write; that thread gives the terminal and
// the buffered output back, then ends the process with 128 + the signal's
// number. A signal that the process was started with ignored (nohup) stays
// ignored.
//
// The job-control signals come the same way: SIGTSTP (Ctrl+Z) lets the
// waiting thread give the terminal back before the process stops
// (StopAsJob), SIGCONT tells it the run goes on. SIGTTOU and SIGTTIN are
// blocked: a run moved to the background is never stopped by the terminal,
// a write or read there is held back by the terminal code instead.
//
// SIGPIPE and SIGXFSZ are ignored for the whole run: a closed standard output
// or a file-size limit is then a write that fails and is handled as such
// (the half record undone), not an end in the middle of a write.

#include <signal.h>

#include <string>

namespace vorn {

// The name of a signal that ends a run ("SIGTERM"); "signal N" for another.
std::string EndingSignalName(int signal_number);

class ExitSignals {
 public:
  // Before any other thread starts: threads inherit the blocked signals.
  ExitSignals();
  // SIGPIPE and SIGXFSZ act as they did before. The ending signals stay
  // blocked: one that comes while the process ends goes with it, so a run
  // that completed keeps its own status instead of being ended by the
  // signal's default action on the way out.
  ~ExitSignals();
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

  // Waits up to `timeout_ms` (-1: without end) for an ending signal or a
  // Wake. Returns the signal's number, or 0.
  int Wait(int timeout_ms);
  // Makes a Wait in another thread return now (or the next one, at once).
  void Wake();
  // Stops the process as SIGTSTP does by default; returns once it goes on.
  void StopAsJob();

 private:
  sigset_t signals_;
  struct sigaction old_pipe_;
  struct sigaction old_file_size_;
  int signal_fd_ = -1;
  int wake_fd_ = -1;
};

}  // namespace vorn
