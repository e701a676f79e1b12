#include "platform/host_process/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace vorn {
namespace {

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

bool NamesUtf8(std::string_view locale) {
  std::string upper;
  for (char c : locale) {
    if (c == '-' || c == '_') continue;
    upper.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return upper.find("UTF8") != std::string::npos;
}

// How often a run in the background looks whether the terminal is its own
// again while it waits for a key.
constexpr int kForegroundCheckMs = 100;

// A description of its own for the terminal on standard output, so that its
// non-blocking flag is not the shell's.
int ReopenStandardOutput() {
  int fd = open("/proc/self/fd/1", kOpenFlags);
  if (fd >= 0) return fd;
  const char* name = ttyname(STDOUT_FILENO);
  return name ? open(name, kOpenFlags) : -1;
}

// The terminal device behind a descriptor, also for one opened as /dev/tty.
bool DeviceOf(int fd, dev_t* device) {
  unsigned int number = 0;
  if (ioctl(fd, TIOCGDEV, &number) == 0) {
    *device = static_cast<dev_t>(number);
    return true;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  *device = info.st_rdev;
  return true;
}

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool TermShowsScreen(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool LocaleIsUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && *value != '\0') return NamesUtf8(value);
  }
  return false;
}

std::unique_ptr<Terminal> Terminal::Open() {
  if (!isatty(STDOUT_FILENO) || !TermShowsScreen(std::getenv("TERM"))) return nullptr;
  // Started in the background (`vorn ... &`): the terminal is the shell's.
  if (tcgetpgrp(STDOUT_FILENO) != getpgrp()) return nullptr;
  int fd = ReopenStandardOutput();
  termios original;
  if (fd < 0) return nullptr;
  if (!isatty(fd) || tcgetattr(fd, &original) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<Terminal>(new Terminal(fd, original));
}

Terminal::Terminal(int fd, const termios& original)
    : fd_(fd), original_(original), quiet_(original), raw_(original) {
  winsize size{};
  size_known_ = ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  rows_ = size_known_ ? size.ws_row : kDefaultTerminalRows;
  columns_ = size_known_ ? size.ws_col : kDefaultTerminalColumns;
  utf8_ = LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));

  quiet_.c_lflag &= ~(ECHO | ECHONL);
  // Signals stay on for the suspend key alone: Ctrl+C and Ctrl+\ come as
  // keys, for the window to act on.
  raw_.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw_.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw_.c_cc[VINTR] = _POSIX_VDISABLE;
  raw_.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

Terminal::~Terminal() { close(fd_); }

bool Terminal::ShowsStandardError() const {
  dev_t err = 0;
  dev_t shown = 0;
  return isatty(STDERR_FILENO) && DeviceOf(STDERR_FILENO, &err) && DeviceOf(fd_, &shown) &&
         err == shown;
}

bool Terminal::InForeground() const { return tcgetpgrp(fd_) == getpgrp(); }

size_t Terminal::Write(std::string_view bytes, int timeout_ms) {
  const int64_t deadline = NowMs() + timeout_ms;
  size_t done = 0;
  while (done < bytes.size() && !broken_ && InForeground()) {
    ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      int64_t left = deadline - NowMs();
      if (left <= 0) break;
      pollfd wait{fd_, POLLOUT, 0};
      poll(&wait, 1, static_cast<int>(left));
    } else {
      broken_ = true;
    }
  }
  return done;
}

void Terminal::ApplyMode(const termios& mode) {
  if (InForeground()) tcsetattr(fd_, TCSANOW, &mode);
}

void Terminal::SetMode(const termios& mode) {
  wanted_ = &mode;
  ApplyMode(mode);
}

void Terminal::EnterQuietMode() { SetMode(quiet_); }

void Terminal::EnterRawMode() {
  SetMode(raw_);
  if (InForeground()) tcflush(fd_, TCIFLUSH);
}

void Terminal::LeaveRawMode() { SetMode(quiet_); }

void Terminal::RestoreMode() { SetMode(original_); }

void Terminal::LendMode() { ApplyMode(original_); }

void Terminal::TakeModeAgain() { ApplyMode(*wanted_); }

int Terminal::Read(std::string* bytes, int timeout_ms) {
  const int64_t deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
  while (true) {
    int wait_ms = -1;
    if (deadline >= 0) {
      int64_t left = deadline - NowMs();
      if (left <= 0) return 0;
      wait_ms = static_cast<int>(left);
    }
    // Moved to the background: the keys typed now are the shell's. The run
    // looks again after a while whether the terminal is its own.
    if (!InForeground()) {
      poll(nullptr, 0, wait_ms < 0 || wait_ms > kForegroundCheckMs ? kForegroundCheckMs : wait_ms);
      continue;
    }
    pollfd wait{fd_, POLLIN, 0};
    int ready = poll(&wait, 1, wait_ms);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0) return -1;
    if (!(wait.revents & POLLIN)) return -1;  // hung up
    char buffer[64];
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      bytes->append(buffer, static_cast<size_t>(got));
      return static_cast<int>(got);
    }
    // EIO: the run went to the background while it waited.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || (errno == EIO && !InForeground())))
      continue;
    return -1;
  }
}

}  // namespace vorn
