#include "ui/run_output.h"

#include <cstring>
#include <string>

#include "platform/host/host_file.h"
#include "platform/host/output_stream.h"
#include "platform/host/process.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"

namespace vorn {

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

void RunOutput::Watch() {
  while (!stop_) {
    int timeout_ms = terminal_ ? terminal_->Paint() : -1;
    // The wake on stop is one write that can fail (no descriptor, a full
    // counter): the wait is bounded, so the run's end is seen regardless.
    if (timeout_ms < 0 || timeout_ms > kStopCheckMs) timeout_ms = kStopCheckMs;
    int signal_number = signals_.Wait(timeout_ms);
    if (signal_number == SIGTSTP) {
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
