#include "ui/diagnostics.h"

#include <string>
#include <vector>

#include "platform/output_stream.h"

namespace vorn {
namespace {

struct DiagnosticsState {
  OutputStream err{2, 0};
  bool hold = false;
  std::vector<std::string> held;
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
  text.append(line);
  text.push_back('\n');
  DiagnosticsState& state = State();
  if (state.hold) {
    state.held.push_back(std::move(text));
  } else {
    state.err.Write(text);
  }
}

void HoldDiagnostics(bool hold) { State().hold = hold; }

void FlushDiagnostics() {
  DiagnosticsState& state = State();
  for (const std::string& text : state.held) state.err.Write(text);
  state.held.clear();
}

Notes& ProgramNotes() {
  static DiagnosedNotes notes;
  return notes;
}

}  // namespace vorn
