#include "ui/terminal_screen.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/host_info.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/terminal_renderer.h"
#include "platform/terminal_ticker.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/modal_windows.h"
#include "ui/report_lines.h"
#include "ui/screen_model.h"

namespace vorn {

// Shared by the run, the ticker thread and the end-of-run action, so it
// lives until the last of them lets go. Lock order: output, then model.
struct TerminalScreen::State : public Console, public WindowHost {
  explicit State(std::unique_ptr<Terminal> opened)
      : terminal(std::move(opened)),
        model(terminal->rows(), terminal->columns()),
        renderer(terminal->rows(), terminal->columns(),
                 {.utf8 = terminal->utf8(), .scroll = terminal->size_known()}),
        snapshot(model),
        keys(*terminal) {}

  // Sends what changed since the last repaint, in one write.
  void Repaint() {
    std::lock_guard<std::mutex> output_lock(output_mutex);
    if (restored) return;
    {
      std::lock_guard<std::mutex> model_lock(model_mutex);
      if (!dirty) return;
      snapshot = model;
      dirty = false;
    }
    bytes.clear();
    renderer.Render(snapshot, &bytes);
    terminal->Write(bytes);
  }

  // The last repaint, then the terminal as it was found. Once only.
  void Restore(bool from_signal) {
    {
      std::lock_guard<std::mutex> output_lock(output_mutex);
      if (restored) return;
      restored = true;
      {
        std::lock_guard<std::mutex> model_lock(model_mutex);
        snapshot = model;
      }
      bytes.clear();
      renderer.Render(snapshot, &bytes);
      renderer.Restore(snapshot, &bytes);
      terminal->Write(bytes);
      terminal->RestoreMode();
    }
    if (holds_diagnostics && !from_signal) {
      HoldDiagnostics(false);
      FlushDiagnostics();
    }
  }

  void Edit(const std::function<void(ScreenModel&)>& edit) {
    std::lock_guard<std::mutex> model_lock(model_mutex);
    edit(model);
    dirty = true;
  }

  // Console: the ticker shows the texts within a frame.
  void Write(std::string_view text) override {
    std::lock_guard<std::mutex> model_lock(model_mutex);
    model.Write(text);
    dirty = true;
  }
  void Flush() override { Repaint(); }

  // WindowHost: a waiting window is shown at once.
  void Update(const std::function<void(ScreenModel&)>& edit) override {
    Edit(edit);
    Repaint();
  }
  Key ReadKey() override {
    Key key = keys.Read();
    // Raw mode reads Ctrl+C as a key: it ends the run as it would outside.
    if (key.code == KeyCode::kInterrupt) EndRun(130);
    return key;
  }
  void Pause(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::unique_ptr<Terminal> terminal;
  std::mutex model_mutex;
  ScreenModel model;
  bool dirty = false;
  std::mutex output_mutex;
  TerminalRenderer renderer;
  ScreenModel snapshot;
  std::string bytes;
  bool restored = false;
  bool holds_diagnostics = false;
  KeyReader keys;
};

TerminalScreen::TerminalScreen(std::unique_ptr<Terminal> terminal)
    : state_(std::make_shared<State>(std::move(terminal))) {
  state_->terminal->EnterQuietMode();
  if (state_->terminal->ShowsStandardError()) {
    state_->holds_diagnostics = true;
    HoldDiagnostics(true);
  }
  std::shared_ptr<State> state = state_;
  AtEndRun([state] { state->Restore(false); });
  ticker_ = std::make_unique<TerminalTicker>(
      kFrameMs, [state] { state->Repaint(); }, [state] { state->Restore(true); });
}

TerminalScreen::~TerminalScreen() {
  ticker_.reset();
  state_->Restore(false);
}

void TerminalScreen::Prepare() {
  std::lock_guard<std::mutex> output_lock(state_->output_mutex);
  if (state_->restored) return;
  {
    std::lock_guard<std::mutex> model_lock(state_->model_mutex);
    state_->model.Clear();
    state_->dirty = true;
  }
  state_->bytes.clear();
  state_->renderer.Clear(kNormalAttribute, &state_->bytes);
  state_->terminal->Write(state_->bytes);
}

void TerminalScreen::SetCursor(int row, int column) {
  state_->Edit([row, column](ScreenModel& model) { model.SetCursor(row, column); });
}

void TerminalScreen::MessageWindow(const MessageLines& centred) {
  state_->terminal->EnterRawMode();
  state_->keys.Discard();
  RunMessageWindow(*state_, centred);
  state_->terminal->LeaveRawMode();
}

HaltChoice TerminalScreen::HaltWindow(std::string_view report) {
  state_->terminal->EnterRawMode();
  state_->keys.Discard();
  HaltChoice choice = RunHaltWindow(*state_, SplitReportLines(report), ReadHostInfo());
  state_->terminal->LeaveRawMode();
  return choice;
}

Console& TerminalScreen::console() { return *state_; }

std::unique_ptr<TerminalScreen> OpenTerminalScreen(bool stdout_is_terminal) {
  std::unique_ptr<Terminal> terminal = Terminal::Open(stdout_is_terminal);
  if (!terminal) return nullptr;
  return std::make_unique<TerminalScreen>(std::move(terminal));
}

}  // namespace vorn
