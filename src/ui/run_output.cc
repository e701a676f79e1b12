#include "ui/run_output.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host_file.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"

namespace vorn {

RunOutput::RunOutput(bool quiet, EndingNote ending_note) : ending_note_(std::move(ending_note)) {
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
  thread_ = std::thread([this] { Watch(); });
}

RunOutput::~RunOutput() {
  stop_ = true;
  signals_.Wake();
  thread_.join();
  FlushBeforeStandardError(nullptr);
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
  if (terminal_) terminal_->GiveBackNow(kExitWriteMs);
  stream_console_.FlushWithin(kExitWriteMs);
  // Said even with --quiet: the run did not complete.
  if (ending_note_) DiagnoseWithin(ending_note_(ExitSignalName(signal_number)), kExitWriteMs);
  FlushDiagnosticsWithin(kExitWriteMs);
  std::_Exit(128 + signal_number);
}

}  // namespace vorn
