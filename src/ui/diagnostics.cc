#include "ui/diagnostics.h"

#include <chrono>
#include <mutex>
#include <string>

#include "platform/host/output_stream.h"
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
};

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
  } else {
    state.err.Write(text);
  }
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
