#include "ui/run_output.h"

#include <cstring>
#include <string>

#include "platform/host_files/host_file.h"
#include "platform/host_files/output_stream.h"
#include "platform/host_process/error_terminal.h"
#include "platform/host_process/process.h"
#include "platform/host_process/thread_clock.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"

namespace vorn {
namespace {

constexpr int64_t kNsPerMs = 1'000'000;
// The progress line comes after this, and is rewritten at most this often.
constexpr int64_t kProgressDelayNs = 500 * kNsPerMs;
constexpr int64_t kProgressEveryNs = 200 * kNsPerMs;

}  // namespace

RunOutput::RunOutput(bool quiet) {
  if (!quiet) terminal_ = OpenTerminalScreen();
  screen_ = terminal_ ? static_cast<Screen*>(terminal_.get()) : &no_screen_;
  if (terminal_) {
    console_ = &terminal_->console();
  } else if (quiet) {
    console_ = &dropped_console_;
  } else {
    console_ = &stream_console_;
  }
  FlushBeforeStandardError(console_);
  if (terminal_) terminal_->SetWake([this] { signals_.Wake(); });
  AtEndRun([this] { Finish(); });
  thread_.Start([this] { Watch(); });
}

RunOutput::~RunOutput() {
  stop_ = true;
  signals_.Wake();
  thread_.Join();
  // An ending signal that came after the painter's last look still ends the
  // run as one: it is told, with what the run had done.
  for (int signal_number = signals_.Wait(0); signal_number != 0; signal_number = signals_.Wait(0)) {
    if (signal_number != SIGTSTP && signal_number != SIGCONT) EndBySignal(signal_number);
  }
  FlushBeforeStandardError(nullptr);
}

void RunOutput::OnSignalEnd(std::function<void(int signal_number)> action) {
  std::lock_guard<std::mutex> lock(on_signal_end_mutex_);
  on_signal_end_.push_back(std::move(action));
}

void RunOutput::ShowProgress(std::function<std::string(size_t columns)> line) {
  if (terminal_) return;
  std::lock_guard<std::mutex> lock(progress_mutex_);
  progress_ = std::move(line);
  progress_from_ns_ = MonotonicNs() + kProgressDelayNs;
}

void RunOutput::EndProgress() {
  // The painter holds the lock while it asks for the line.
  std::lock_guard<std::mutex> lock(progress_mutex_);
  progress_ = nullptr;
}

void RunOutput::PaintProgress() {
  std::lock_guard<std::mutex> lock(progress_mutex_);
  if (!progress_) return;
  const int64_t now = MonotonicNs();
  if (now < progress_from_ns_ || now - progress_painted_ns_ < kProgressEveryNs) return;
  progress_painted_ns_ = now;
  // In the background the terminal is the shell's.
  if (!StandardErrorInForeground()) return;
  const int columns = StandardErrorColumns();
  // One column short of the width: a line that fills it would wrap on some
  // terminals, and the carriage return would then go back to the wrong row.
  ShowStatusLine(progress_(static_cast<size_t>(columns > 1 ? columns - 1 : 79)));
}

void RunOutput::Watch() {
  while (!stop_) {
    PaintProgress();
    int timeout_ms = terminal_ ? terminal_->Paint() : -1;
    // The wake on stop is one write that can fail (no descriptor, a full
    // counter): the wait is bounded, so the run's end is seen regardless.
    if (timeout_ms < 0 || timeout_ms > kStopCheckMs) timeout_ms = kStopCheckMs;
    int signal_number = signals_.Wait(timeout_ms);
    if (signal_number == SIGTSTP) {
      // Drawn again once the run goes on.
      ClearStatusLine(false, kExitWriteMs);
      if (terminal_) terminal_->LendTerminal(kExitWriteMs);
      signals_.StopAsJob();
      if (terminal_) terminal_->TakeTerminalAgain();
    } else if (signal_number == SIGCONT) {
      // Stopped by another signal: the terminal may show anything now.
      if (terminal_) terminal_->TakeTerminalAgain();
    } else if (signal_number != 0) {
      EndBySignal(signal_number);
    }
  }
}

void RunOutput::Finish() {
  ClearStatusLine(true, kExitWriteMs);
  console_->Flush();
  if (console_ == &stream_console_ && stream_console_.failed()) {
    Diagnose(std::string("writing to standard output failed (") +
             std::strerror(stream_console_.failed_errno()) +
             "): the console output from then on is lost");
  }
  if (terminal_) terminal_->GiveBack();
  FlushDiagnostics();
}

void RunOutput::EndBySignal(int signal_number) {
  // A record being written is finished first.
  StopHostFileWrites(kExitWriteMs);
  ClearStatusLine(true, kExitWriteMs);
  {
    std::lock_guard<std::mutex> lock(on_signal_end_mutex_);
    for (const std::function<void(int)>& action : on_signal_end_) action(signal_number);
  }
  if (terminal_) terminal_->GiveBackNow(kExitWriteMs);
  stream_console_.FlushWithin(kExitWriteMs);
  FlushDiagnosticsWithin(kExitWriteMs);
  EndProcessNow(128 + signal_number);
}

}  // namespace vorn
