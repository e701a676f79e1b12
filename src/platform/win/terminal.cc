// The screen on a Windows console. A console that reads escape sequences in
// its virtual-terminal mode (the console of Windows 10 and later, Windows
// Terminal) is given the screen's bytes as a POSIX terminal is; one that
// shows them as text (an older console, wine's) has them worked on a grid
// of its cells (ConsoleCells), which goes to it through its cell API: the
// cells that changed in one write, then the cursor, its look and the
// colours. Keys are read as the console's key events and handed on as the
// bytes a terminal sends for them (console_keys.h). The console's modes
// stand where a terminal's termios would; its cursor's look and colours are
// given back with its own mode. A console has no foreground and
// background, so the run owns it throughout.

#include "platform/host_process/terminal.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "platform/win/console_cells.h"
#include "platform/win/console_keys.h"

namespace vorn {
namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef DISABLE_NEWLINE_AUTO_RETURN
#define DISABLE_NEWLINE_AUTO_RETURN 0x0008
#endif

// The cursor's size in hundredths of a cell for the DOS underline cursor.
constexpr DWORD kUnderlineCursorSize = 25;

// The console the run shows its screen on: one a process.
struct Console {
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  // Where the screen's rows and columns lie in the console's buffer.
  SMALL_RECT window{};
  WORD own_attribute = 0x07;
  CONSOLE_CURSOR_INFO own_cursor{25, TRUE};
  // Only for a console that does not read escape sequences.
  std::unique_ptr<ConsoleCells> cells;
  // What the console was last set to, so that only changes are sent.
  COORD cursor{-1, -1};
  CONSOLE_CURSOR_INFO cursor_look{0, FALSE};
  WORD attribute = 0;
};

Console* console = nullptr;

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

// Whether the console's virtual-terminal mode takes escape sequences as
// such: tried on a screen buffer of its own, which is never shown. A move
// to row 2, column 3 that the console reads puts the cursor there; one
// shown as text puts it behind the characters.
bool ReadsEscapeSequences() {
  HANDLE probe =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return false;
  bool reads = false;
  DWORD mode = 0;
  if (GetConsoleMode(probe, &mode) &&
      SetConsoleMode(probe, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      SetConsoleCursorPosition(probe, COORD{0, 0})) {
    static const char kMove[] = "\x1b[2;3H";
    DWORD written = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    reads = WriteConsoleA(probe, kMove, sizeof kMove - 1, &written, nullptr) &&
            GetConsoleScreenBufferInfo(probe, &info) && info.dwCursorPosition.X == 2 &&
            info.dwCursorPosition.Y == 1;
  }
  CloseHandle(probe);
  return reads;
}

// The grid starts as what the console shows, the cursor where it is.
std::unique_ptr<ConsoleCells> CellsOf(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  const SMALL_RECT& window = info.srWindow;
  const int rows = window.Bottom - window.Top + 1;
  const int columns = window.Right - window.Left + 1;
  auto cells = std::make_unique<ConsoleCells>(rows, columns, info.wAttributes);
  std::vector<CHAR_INFO> shown(static_cast<size_t>(rows) * columns);
  SMALL_RECT region = window;
  if (ReadConsoleOutputW(console->output, shown.data(),
                         COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                         &region)) {
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const CHAR_INFO& cell = shown[static_cast<size_t>(row) * columns + column];
        cells->At(row, column) = ConsoleCell{static_cast<char16_t>(cell.Char.UnicodeChar),
                                             static_cast<uint16_t>(cell.Attributes)};
      }
    }
  }
  cells->SetCursor(info.dwCursorPosition.Y - window.Top, info.dwCursorPosition.X - window.Left);
  return cells;
}

// Puts what changed on the grid on the console; false when it takes
// nothing more.
bool ShowCells() {
  ConsoleCells& cells = *console->cells;
  const SMALL_RECT& window = console->window;
  const CellArea area = cells.TakeChanged();
  if (!area.empty()) {
    const int rows = area.bottom - area.top + 1;
    const int columns = area.right - area.left + 1;
    std::vector<CHAR_INFO> changed(static_cast<size_t>(rows) * columns);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const ConsoleCell& cell = cells.At(area.top + row, area.left + column);
        CHAR_INFO& out = changed[static_cast<size_t>(row) * columns + column];
        out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
        out.Attributes = cell.attribute;
      }
    }
    SMALL_RECT region{
        static_cast<SHORT>(window.Left + area.left), static_cast<SHORT>(window.Top + area.top),
        static_cast<SHORT>(window.Left + area.right), static_cast<SHORT>(window.Top + area.bottom)};
    if (!WriteConsoleOutputW(console->output, changed.data(),
                             COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                             COORD{0, 0}, &region)) {
      return false;
    }
  }
  const COORD cursor{static_cast<SHORT>(window.Left + cells.cursor_column()),
                     static_cast<SHORT>(window.Top + cells.cursor_row())};
  if (cursor.X != console->cursor.X || cursor.Y != console->cursor.Y) {
    SetConsoleCursorPosition(console->output, cursor);
    console->cursor = cursor;
  }
  const CONSOLE_CURSOR_INFO look{
      cells.cursor_underline() ? kUnderlineCursorSize : console->own_cursor.dwSize,
      cells.cursor_visible() ? TRUE : FALSE};
  if (look.dwSize != console->cursor_look.dwSize ||
      look.bVisible != console->cursor_look.bVisible) {
    SetConsoleCursorInfo(console->output, &look);
    console->cursor_look = look;
  }
  // Text written after the screen (the notes held meanwhile) takes these.
  if (cells.attribute() != console->attribute) {
    SetConsoleTextAttribute(console->output, cells.attribute());
    console->attribute = cells.attribute();
  }
  return true;
}

// The console's own cursor and colours, as the run found them.
void GiveBackLook() {
  SetConsoleCursorInfo(console->output, &console->own_cursor);
  SetConsoleTextAttribute(console->output, console->own_attribute);
  console->cursor_look = console->own_cursor;
  console->attribute = console->own_attribute;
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
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD output_mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console != nullptr || !GetConsoleMode(output, &output_mode) ||
      !GetConsoleScreenBufferInfo(output, &info) || !TermShowsScreen(std::getenv("TERM"))) {
    return nullptr;
  }
  // The keys come from the console also when standard input is redirected.
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD input_mode = 0;
  if (input == INVALID_HANDLE_VALUE) return nullptr;
  if (!GetConsoleMode(input, &input_mode)) {
    CloseHandle(input);
    return nullptr;
  }
  console = new Console;
  console->output = output;
  console->input = input;
  console->window = info.srWindow;
  console->own_attribute = info.wAttributes;
  GetConsoleCursorInfo(output, &console->own_cursor);
  console->cursor_look = console->own_cursor;
  console->attribute = info.wAttributes;
  if (!ReadsEscapeSequences()) console->cells = CellsOf(info);
  termios original{};
  original.c_iflag = input_mode;
  original.c_oflag = output_mode;
  original.c_cflag = GetConsoleOutputCP();
  return std::unique_ptr<Terminal>(new Terminal(-1, original));
}

Terminal::Terminal(int fd, const termios& original)
    : fd_(fd), original_(original), quiet_(original), raw_(original) {
  const SMALL_RECT& window = console->window;
  rows_ = window.Bottom - window.Top + 1;
  columns_ = window.Right - window.Left + 1;
  size_known_ = rows_ > 0 && columns_ > 0;
  if (!size_known_) {
    rows_ = kDefaultTerminalRows;
    columns_ = kDefaultTerminalColumns;
  }
  // The glyphs go as UTF-8: the console is set to show it, or the cells
  // take it.
  utf8_ = true;
  if (!console->cells) {
    quiet_.c_oflag =
        original.c_oflag | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
    quiet_.c_cflag = CP_UTF8;
  }
  quiet_.c_iflag = original.c_iflag & ~static_cast<DWORD>(ENABLE_ECHO_INPUT);
  // Keys one by one, Ctrl+C among them: neither lines nor echo nor the
  // console's own handling of Ctrl+C, no mouse or window events.
  raw_ = quiet_;
  raw_.c_iflag = ENABLE_EXTENDED_FLAGS | (original.c_iflag & ENABLE_QUICK_EDIT_MODE);
}

Terminal::~Terminal() {
  CloseHandle(console->input);
  delete console;
  console = nullptr;
}

bool Terminal::ShowsStandardError() const {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool Terminal::InForeground() const { return true; }

size_t Terminal::Write(std::string_view bytes, int timeout_ms) {
  (void)timeout_ms;  // a console takes what it is given
  if (broken_) return 0;
  if (console->cells) {
    console->cells->Feed(bytes);
    if (!ShowCells()) broken_ = true;
    return bytes.size();
  }
  size_t done = 0;
  while (done < bytes.size() && !broken_) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
    if (!WriteFile(console->output, bytes.data() + done, piece, &written, nullptr) ||
        written == 0) {
      broken_ = true;
    }
    done += written;
  }
  return done;
}

void Terminal::ApplyMode(const termios& mode) {
  SetConsoleMode(console->input, mode.c_iflag);
  SetConsoleMode(console->output, mode.c_oflag);
  SetConsoleOutputCP(mode.c_cflag);
  if (&mode == &original_ && console->cells) GiveBackLook();
}

void Terminal::SetMode(const termios& mode) {
  wanted_ = &mode;
  ApplyMode(mode);
}

void Terminal::EnterQuietMode() { SetMode(quiet_); }

void Terminal::EnterRawMode() {
  SetMode(raw_);
  FlushConsoleInputBuffer(console->input);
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
    const DWORD waited = WaitForSingleObject(console->input, wait_ms);
    if (waited == WAIT_TIMEOUT) continue;
    if (waited != WAIT_OBJECT_0) return -1;
    // Records that are no keys (focus, menu) bring no bytes.
    INPUT_RECORD records[16];
    DWORD got = 0;
    if (!ReadConsoleInputW(console->input, records, 16, &got)) return -1;
    const size_t before = bytes->size();
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
      AppendKeyBytes(ConsoleKey{.down = event.bKeyDown != 0,
                                .repeat = event.wRepeatCount,
                                .virtual_key = event.wVirtualKeyCode,
                                .character = static_cast<char16_t>(event.uChar.UnicodeChar),
                                .modifiers = event.dwControlKeyState},
                     bytes);
    }
    if (bytes->size() > before) return static_cast<int>(bytes->size() - before);
  }
}

}  // namespace vorn
