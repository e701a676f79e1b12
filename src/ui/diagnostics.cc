#include "ui/diagnostics.h"

#include <chrono>
#include <mutex>
#include <string>

#include "platform/host_files/output_stream.h"
#include "ui/note_text.h"

namespace vorn {
namespace {

// The main thread writes; the thread that ends the run on a signal writes
// what is held. The lock is never held while another one is taken.
struct DiagnosticsState {
  std::timed_mutex mutex;
  OutputStream err{2, 0};
  Console* console_first = nullptr;
  bool hold = false;
  std::string held;
  std::string status;  // the status line shown, empty when none
  bool status_closed = false;
};

// The longest the painter waits to write the status line.
constexpr int kStatusWriteMs = 100;

// Takes the status line off the terminal: blanks over it, the cursor back
// at its start.
void AppendErase(std::string_view status, std::string* out) {
  if (status.empty()) return;
  out->push_back('\r');
  out->append(status.size(), ' ');
  out->push_back('\r');
}

DiagnosticsState& State() {
  static DiagnosticsState state;
  return state;
}

class DiagnosedNotes : public Notes {
 public:
  void Note(std::string_view line) override { Diagnose(line); }
};

}  // namespace

void Diagnose(std::string_view line) {
  std::string text = "vorn: ";
  // Names in a note come from the disc or the command line: no byte of
  // theirs may act on the terminal that shows standard error.
  text.append(EscapeNoteText(line));
  text.push_back('\n');
  WriteStandardError(text);
}

bool StandardErrorIsTerminal() { return State().err.IsTerminal(); }

void WriteStandardError(std::string_view text) {
  DiagnosticsState& state = State();
  if (state.console_first) state.console_first->Flush();
  std::lock_guard<std::timed_mutex> lock(state.mutex);
  if (state.hold) {
    state.held.append(text);
  } else if (!state.status.empty()) {
    // The note goes where the status line stood, the line below it again.
    std::string out;
    AppendErase(state.status, &out);
    out.append(text).append(state.status);
    state.err.Write(out);
  } else {
    state.err.Write(text);
  }
}

void ShowStatusLine(std::string_view line) {
  DiagnosticsState& state = State();
  std::unique_lock<std::timed_mutex> lock(state.mutex, std::chrono::milliseconds(kStatusWriteMs));
  if (!lock.owns_lock() || state.hold || state.status_closed || line == state.status) return;
  std::string out = "\r";
  out.append(line);
  if (line.size() < state.status.size()) {
    out.append(state.status.size() - line.size(), ' ');
    out.push_back('\r');
    out.append(line);
  }
  state.status.assign(line);
  state.err.WriteWithin(out, kStatusWriteMs);
}

void ClearStatusLine(bool for_good, int timeout_ms) {
  DiagnosticsState& state = State();
  std::unique_lock<std::timed_mutex> lock(state.mutex, std::chrono::milliseconds(timeout_ms));
  if (!lock.owns_lock()) return;
  state.status_closed = state.status_closed || for_good;
  std::string out;
  AppendErase(state.status, &out);
  state.status.clear();
  if (!out.empty()) state.err.WriteWithin(out, timeout_ms);
}

void FlushBeforeStandardError(Console* console) { State().console_first = console; }

void HoldDiagnostics(bool hold) {
  DiagnosticsState& state = State();
  std::lock_guard<std::timed_mutex> lock(state.mutex);
  state.hold = hold;
}

void FlushDiagnostics() {
  DiagnosticsState& state = State();
  if (state.console_first) state.console_first->Flush();
  std::lock_guard<std::timed_mutex> lock(state.mutex);
  state.err.Write(state.held);
  state.held.clear();
}

void FlushDiagnosticsWithin(int timeout_ms) {
  DiagnosticsState& state = State();
  std::unique_lock<std::timed_mutex> lock(state.mutex, std::chrono::milliseconds(timeout_ms));
  if (!lock.owns_lock() || state.held.empty()) return;
  state.err.WriteWithin(state.held, timeout_ms);
  state.held.clear();
}

void DiagnoseWithin(std::string_view line, int timeout_ms) {
  DiagnosticsState& state = State();
  std::unique_lock<std::timed_mutex> lock(state.mutex, std::chrono::milliseconds(timeout_ms));
  if (!lock.owns_lock()) return;
  state.held.append("vorn: ").append(EscapeNoteText(line)).push_back('\n');
}

Notes& ProgramNotes() {
  static DiagnosedNotes notes;
  return notes;
}

}  // namespace vorn
