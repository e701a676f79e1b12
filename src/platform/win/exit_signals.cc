// The ending signals on Windows: Ctrl+C, Ctrl+Break, the console's close
// and the end of the session come to a console handler, which Windows runs
// in a thread of its own. The handler hands the event on as the signal a
// POSIX run would get (SIGINT, SIGQUIT, SIGHUP, SIGTERM) and then waits:
// the thread that waits for the signals ends the process, with 128 + the
// signal's number, before Windows would end it itself. A console has no
// job control: nothing stops the run. While a window waits, Ctrl+C is its
// key, as in a POSIX terminal's raw mode.

#include "platform/host_process/exit_signals.h"

#include <windows.h>

#include <atomic>

namespace vorn {

namespace {

std::atomic<int> pending_signal{0};
HANDLE signal_event = nullptr;
// Made once: the process has one set of ending signals.
HANDLE wake_event = nullptr;

// Whether the console's input is raw, as while a window waits for a key:
// Ctrl+C is then a key, which a console that still makes it a signal
// (wine's) is given back as.
bool CtrlCIsAKey(HANDLE input) {
  DWORD mode = 0;
  return GetConsoleMode(input, &mode) && !(mode & ENABLE_PROCESSED_INPUT);
}

bool GiveBackCtrlCKey(HANDLE input) {
  INPUT_RECORD key{};
  key.EventType = KEY_EVENT;
  key.Event.KeyEvent.bKeyDown = TRUE;
  key.Event.KeyEvent.wRepeatCount = 1;
  key.Event.KeyEvent.wVirtualKeyCode = 'C';
  key.Event.KeyEvent.uChar.UnicodeChar = 3;
  key.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  return WriteConsoleInputW(input, &key, 1, &written) && written == 1;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT) {
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const bool key = input != INVALID_HANDLE_VALUE && CtrlCIsAKey(input) && GiveBackCtrlCKey(input);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (key) return TRUE;
  }
  int signal_number = SIGTERM;
  switch (event) {
    case CTRL_C_EVENT:
      signal_number = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      signal_number = SIGQUIT;
      break;
    case CTRL_CLOSE_EVENT:
      signal_number = SIGHUP;
      break;
  }
  int none = 0;
  pending_signal.compare_exchange_strong(none, signal_number);
  SetEvent(signal_event);
  // The run ends the process; Windows would end it when this returns.
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

ExitSignals::ExitSignals() {
  signals_ = 0;
  old_pipe_ = {};
  old_file_size_ = {};
  if (signal_event == nullptr) signal_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  wake_fd_ = -1;
  signal_fd_ = -1;
  if (wake_event == nullptr) wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

ExitSignals::~ExitSignals() {
  // A Ctrl+C from now on goes with the process, as a blocked signal does.
  SetConsoleCtrlHandler(nullptr, TRUE);
}

int ExitSignals::Wait(int timeout_ms) {
  HANDLE waits[2] = {signal_event, wake_event};
  WaitForMultipleObjects(2, waits, FALSE,
                         timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
  return pending_signal.exchange(0);
}

void ExitSignals::Wake() { SetEvent(wake_event); }

void ExitSignals::StopAsJob() {}

}  // namespace vorn
