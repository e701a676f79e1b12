// The screen on a Windows console: its virtual-terminal mode takes the same
// escape sequences as a POSIX terminal, and gives keys as the same bytes.
// The console's modes stand where a terminal's termios would; a console
// has no foreground and background, so the run owns it throughout.

#include "platform/host_process/terminal.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>

namespace vorn {
namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef ENABLE_VIRTUAL_TERMINAL_INPUT
#define ENABLE_VIRTUAL_TERMINAL_INPUT 0x0200
#endif
#ifndef DISABLE_NEWLINE_AUTO_RETURN
#define DISABLE_NEWLINE_AUTO_RETURN 0x0008
#endif

HANDLE Output() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool NamesUtf8(std::string_view locale) {
  std::string upper;
  for (char c : locale) {
    if (c == '-' || c == '_') continue;
    upper.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return upper.find("UTF8") != std::string::npos;
}

}  // namespace

bool TermShowsScreen(const char* term) {
  return term == nullptr || (*term != '\0' && std::string_view(term) != "dumb");
}

bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') return NamesUtf8(value);
  }
  return false;
}

std::unique_ptr<Terminal> Terminal::Open() {
  // A console on standard output, unless TERM says the screen cannot show
  // (Windows sets no TERM of its own).
  DWORD output_mode = 0;
  DWORD input_mode = 0;
  if (!GetConsoleMode(Output(), &output_mode) || !TermShowsScreen(std::getenv("TERM"))) {
    return nullptr;
  }
  if (!GetConsoleMode(Input(), &input_mode)) input_mode = 0;
  // Without the virtual-terminal mode (an old console) there is no screen.
  if (!SetConsoleMode(Output(), output_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return nullptr;
  SetConsoleMode(Output(), output_mode);
  termios original{};
  original.c_iflag = input_mode;
  original.c_oflag = output_mode;
  original.c_cflag = GetConsoleOutputCP();
  return std::unique_ptr<Terminal>(new Terminal(-1, original));
}

Terminal::Terminal(int fd, const termios& original)
    : fd_(fd), original_(original), quiet_(original), raw_(original) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  size_known_ = GetConsoleScreenBufferInfo(Output(), &info) != 0;
  rows_ = size_known_ ? info.srWindow.Bottom - info.srWindow.Top + 1 : kDefaultTerminalRows;
  columns_ = size_known_ ? info.srWindow.Right - info.srWindow.Left + 1 : kDefaultTerminalColumns;
  if (rows_ <= 0 || columns_ <= 0) {
    size_known_ = false;
    rows_ = kDefaultTerminalRows;
    columns_ = kDefaultTerminalColumns;
  }
  // The glyphs go as UTF-8, which the console is set to show.
  utf8_ = true;
  const DWORD vt_output =
      original.c_oflag | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  quiet_.c_oflag = vt_output;
  quiet_.c_cflag = CP_UTF8;
  quiet_.c_iflag = original.c_iflag & ~static_cast<DWORD>(ENABLE_ECHO_INPUT);
  // Keys one by one, Ctrl+C among them, as the bytes a terminal sends.
  raw_ = quiet_;
  raw_.c_iflag = ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_EXTENDED_FLAGS |
                 (original.c_iflag & ENABLE_QUICK_EDIT_MODE);
}

Terminal::~Terminal() = default;

bool Terminal::ShowsStandardError() const {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool Terminal::InForeground() const { return true; }

size_t Terminal::Write(std::string_view bytes, int timeout_ms) {
  (void)timeout_ms;  // a console takes what it is given
  size_t done = 0;
  while (done < bytes.size() && !broken_) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
    if (!WriteFile(Output(), bytes.data() + done, piece, &written, nullptr) || written == 0) {
      broken_ = true;
    }
    done += written;
  }
  return done;
}

void Terminal::ApplyMode(const termios& mode) {
  SetConsoleMode(Input(), mode.c_iflag);
  SetConsoleMode(Output(), mode.c_oflag);
  SetConsoleOutputCP(mode.c_cflag);
}

void Terminal::SetMode(const termios& mode) {
  wanted_ = &mode;
  ApplyMode(mode);
}

void Terminal::EnterQuietMode() { SetMode(quiet_); }

void Terminal::EnterRawMode() {
  SetMode(raw_);
  FlushConsoleInputBuffer(Input());
}

void Terminal::LeaveRawMode() { SetMode(quiet_); }

void Terminal::RestoreMode() { SetMode(original_); }

void Terminal::LendMode() { ApplyMode(original_); }

void Terminal::TakeModeAgain() { ApplyMode(*wanted_); }

int Terminal::Read(std::string* bytes, int timeout_ms) {
  const int64_t deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
  while (true) {
    DWORD wait_ms = INFINITE;
    if (deadline >= 0) {
      int64_t left = deadline - NowMs();
      if (left <= 0) return 0;
      wait_ms = static_cast<DWORD>(left);
    }
    if (WaitForSingleObject(Input(), wait_ms) != WAIT_OBJECT_0) continue;
    // Input records that are no keys (focus, mouse, size) bring no bytes.
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(Input(), &events)) return -1;
    INPUT_RECORD record;
    DWORD peeked = 0;
    if (events > 0 && PeekConsoleInputW(Input(), &record, 1, &peeked) && peeked == 1 &&
        (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown ||
         record.Event.KeyEvent.uChar.UnicodeChar == 0)) {
      ReadConsoleInputW(Input(), &record, 1, &peeked);
      continue;
    }
    char buffer[64];
    DWORD got = 0;
    if (!ReadFile(Input(), buffer, sizeof buffer, &got, nullptr)) return -1;
    if (got > 0) {
      bytes->append(buffer, got);
      return static_cast<int>(got);
    }
  }
}

}  // namespace vorn
