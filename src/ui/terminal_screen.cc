#include "ui/terminal_screen.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/host_process/host_info.h"
#include "platform/host_process/process.h"
#include "platform/host_process/terminal.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/keyboard.h"
#include "ui/modal_windows.h"
#include "ui/report_lines.h"
#include "ui/screen_model.h"
#include "ui/terminal_renderer.h"

namespace vorn {
namespace {

// How long a window's change may wait for the painter to take it, so that a
// pressed button is seen pressed; a stopped terminal only makes it late.
constexpr int kUpdateWaitMs = 100;

enum class Phase { kRunning, kGivingBack, kGivenBack };

// The terminal as the key reader's byte source.
class TerminalKeyBytes : public KeyBytes {
 public:
  explicit TerminalKeyBytes(Terminal& terminal) : terminal_(terminal) {}
  int Read(std::string* bytes, int timeout_ms) override {
    return terminal_.Read(bytes, timeout_ms);
  }

 private:
  Terminal& terminal_;
};

}  // namespace

struct TerminalScreen::State : public Console, public WindowHost {
  explicit State(std::unique_ptr<Terminal> opened)
      : terminal(std::move(opened)),
        model(terminal->rows(), terminal->columns()),
        renderer(terminal->rows(), terminal->columns(),
                 {.utf8 = terminal->utf8(), .scroll = terminal->size_known()}),
        snapshot(model),
        key_bytes(*terminal),
        keys(key_bytes) {}

  // --- the run's side

  void Edit(const std::function<void(ScreenModel&)>& edit) {
    std::lock_guard<std::mutex> lock(mutex);
    edit(model);
    dirty = true;
  }

  // Console: the painter shows the texts within a frame.
  void Write(std::string_view text) override {
    std::lock_guard<std::mutex> lock(mutex);
    model.Write(text);
    dirty = true;
  }
  void Flush() override { wake(); }

  // WindowHost: a window's change is taken by the painter at once.
  void Update(const std::function<void(ScreenModel&)>& edit) override {
    std::unique_lock<std::mutex> lock(mutex);
    edit(model);
    dirty = true;
    uint64_t mine = ++edits;
    lock.unlock();
    wake();
    lock.lock();
    taken_changed.wait_for(lock, std::chrono::milliseconds(kUpdateWaitMs),
                           [&] { return taken >= mine || phase != Phase::kRunning; });
  }
  Key ReadKey() override {
    Key key = keys.Read();
    // Raw mode reads Ctrl+C as a key: it ends the run as it would outside.
    if (key.code == KeyCode::kInterrupt) EndRun(130);
    return key;
  }
  void Pause(int milliseconds) override { PauseMilliseconds(milliseconds); }

  // A window opens: the screen without it is what a signal puts back.
  void OpenWindow(bool raw) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!before_window) before_window = model;
    if (phase == Phase::kRunning && raw) terminal->EnterRawMode();
  }
  void CloseWindow() {
    std::lock_guard<std::mutex> lock(mutex);
    before_window.reset();
    if (phase == Phase::kRunning) terminal->LeaveRawMode();
  }

  // --- the painter's side

  // Called with the lock held.
  void TakeSnapshot() {
    snapshot = model;
    clear_now = clear_requested;
    clear_requested = false;
    dirty = false;
    taken = edits;
    taken_changed.notify_all();
  }

  void RenderSnapshot(bool last) {
    if (forget_shown) renderer.Forget();
    forget_shown = false;
    if (clear_now) renderer.Clear(kNormalAttribute, &unsent);
    clear_now = false;
    renderer.Render(snapshot, &unsent);
    if (last) {
      renderer.Restore(snapshot, &unsent);
      last_rendered = true;
    }
  }

  void SendWithin(int timeout_ms) {
    size_t sent = terminal->Write(unsent, timeout_ms);
    unsent.erase(0, sent);
    if (terminal->broken()) unsent.clear();
  }

  void Finished() {
    finished = true;
    terminal->RestoreMode();
    std::lock_guard<std::mutex> lock(mutex);
    phase = Phase::kGivenBack;
    taken_changed.notify_all();
  }

  std::unique_ptr<Terminal> terminal;
  std::function<void()> wake = [] {};

  // Shared, under `mutex`.
  std::mutex mutex;
  std::condition_variable taken_changed;
  ScreenModel model;
  std::optional<ScreenModel> before_window;
  bool dirty = false;
  bool clear_requested = false;
  uint64_t edits = 0;
  uint64_t taken = 0;
  Phase phase = Phase::kRunning;

  // The painter's own.
  TerminalRenderer renderer;
  ScreenModel snapshot;
  bool clear_now = false;
  // The terminal was lent while the run was stopped: drawn anew in full.
  bool forget_shown = false;
  bool last_rendered = false;
  bool finished = false;
  std::string unsent;

  bool holds_diagnostics = false;
  TerminalKeyBytes key_bytes;
  KeyReader keys;
};

TerminalScreen::TerminalScreen(std::unique_ptr<Terminal> terminal)
    : state_(std::make_unique<State>(std::move(terminal))) {
  state_->terminal->EnterQuietMode();
  if (state_->terminal->ShowsStandardError()) {
    state_->holds_diagnostics = true;
    HoldDiagnostics(true);
  }
}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::SetWake(std::function<void()> wake) { state_->wake = std::move(wake); }

int TerminalScreen::Paint() {
  State& s = *state_;
  if (s.finished) return -1;
  if (!s.terminal->InForeground()) {
    // In the background the terminal is the shell's: nothing is drawn, and
    // at the end there is nothing to give back.
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.phase == Phase::kRunning) return kFrameMs;
    lock.unlock();
    s.Finished();
    return -1;
  }
  if (s.unsent.empty() && !s.last_rendered) {
    std::unique_lock<std::mutex> lock(s.mutex);
    bool last = s.phase == Phase::kGivingBack;
    if (!s.dirty && !last && !s.forget_shown) return kFrameMs;
    s.TakeSnapshot();
    lock.unlock();
    s.RenderSnapshot(last);
  }
  s.SendWithin(kFrameMs);
  if (!s.unsent.empty()) return 0;
  if (!s.last_rendered) return kFrameMs;
  s.Finished();
  return -1;
}

void TerminalScreen::GiveBackNow(int timeout_ms) {
  State& s = *state_;
  if (s.finished) return;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.phase = Phase::kGivingBack;
    if (s.before_window) {
      s.model = *s.before_window;
      s.before_window.reset();
    }
    if (!s.last_rendered) s.TakeSnapshot();
  }
  // Whatever is still unsent goes first: the renderer counts on it.
  if (!s.last_rendered) s.RenderSnapshot(true);
  s.SendWithin(timeout_ms);
  s.Finished();
}

void TerminalScreen::LendTerminal(int timeout_ms) {
  State& s = *state_;
  if (s.finished) return;
  s.SendWithin(timeout_ms);
  s.renderer.Restore(s.snapshot, &s.unsent);
  s.SendWithin(timeout_ms);
  // What did not go is drawn anew when the run goes on.
  s.unsent.clear();
  s.forget_shown = true;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.terminal->LendMode();
}

void TerminalScreen::TakeTerminalAgain() {
  State& s = *state_;
  if (s.finished) return;
  s.forget_shown = true;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.terminal->TakeModeAgain();
}

void TerminalScreen::GiveBack() {
  State& s = *state_;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.phase == Phase::kRunning) s.phase = Phase::kGivingBack;
    // Ended from inside a window (Ctrl+C): it goes as its own close would.
    if (s.before_window) {
      s.model = *s.before_window;
      s.before_window.reset();
      s.dirty = true;
    }
  }
  s.wake();
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.taken_changed.wait(lock, [&] { return s.phase == Phase::kGivenBack; });
  }
  if (s.holds_diagnostics) {
    HoldDiagnostics(false);
    FlushDiagnostics();
  }
}

void TerminalScreen::Prepare() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->model.Clear();
  state_->clear_requested = true;
  state_->dirty = true;
}

void TerminalScreen::SetCursor(int row, int column) {
  state_->Edit([row, column](ScreenModel& model) { model.SetCursor(row, column); });
}

void TerminalScreen::MessageWindow(const MessageLines& centred) {
  // Its lines stay readable after it: on standard error, held until the
  // terminal is back when standard error is this terminal.
  WriteStandardError(MessageWindowText(centred));
  // In the background no key is for the run: answered as without a screen.
  if (!state_->terminal->InForeground()) return;
  state_->OpenWindow(true);
  state_->keys.Discard();
  RunMessageWindow(*state_, centred);
  state_->CloseWindow();
}

HaltChoice TerminalScreen::HaltWindow(std::string_view report) {
  WriteStandardError(HaltWindowText(report));
  if (!state_->terminal->InForeground()) return HaltChoice::kHalt;
  state_->OpenWindow(true);
  state_->keys.Discard();
  HaltChoice choice = RunHaltWindow(*state_, SplitReportLines(report), ReadHostInfo());
  state_->CloseWindow();
  return choice;
}

Console& TerminalScreen::console() { return *state_; }

std::unique_ptr<TerminalScreen> OpenTerminalScreen() {
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) return nullptr;
  return std::make_unique<TerminalScreen>(std::move(terminal));
}

}  // namespace vorn
