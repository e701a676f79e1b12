/*
 * Finds the descriptors of the host terminal and moves bytes through them. Open picks one to write
 * to and one to read from, often the same, and the constructor derives a quiet and a raw mode from
 * the mode found then, setting neither. RestoreMode has to be called before the object goes, since
 * the destructor only closes the descriptors it owns.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal_glyphs.h"
#include "ui/screen_model.h"

namespace vorn {
namespace {

// Standard output may be open for writing only, and then no keys can be read from it. A failed
// fcntl counts as not read-write.
bool IsReadWrite(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(bool stdout_is_terminal) {
  int out_fd = -1;
  int in_fd = -1;
  bool owns_out = false;
  bool owns_in = false;
  if (stdout_is_terminal) {
    out_fd = STDOUT_FILENO;
    if (IsReadWrite(out_fd)) {
      in_fd = out_fd;
    } else {
      in_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      owns_in = in_fd >= 0;
      if (in_fd < 0 && isatty(STDIN_FILENO)) in_fd = STDIN_FILENO;
    }
  } else {
    out_fd = in_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    owns_out = owns_in = out_fd >= 0;
  }
  termios original;
  if (out_fd < 0 || in_fd < 0 || tcgetattr(in_fd, &original) != 0) {
    // When /dev/tty serves both ways, both flags are set on one descriptor, so the second close is
    // skipped. The constructor call below clears owns_in for the same reason.
    if (owns_in) close(in_fd);
    if (owns_out && out_fd != in_fd) close(out_fd);
    return nullptr;
  }
  return std::unique_ptr<Terminal>(
      new Terminal(out_fd, in_fd, owns_out, owns_in && in_fd != out_fd, original));
}

Terminal::Terminal(int out_fd, int in_fd, bool owns_out, bool owns_in, const termios& original)
    : out_fd_(out_fd),
      in_fd_(in_fd),
      owns_out_(owns_out),
      owns_in_(owns_in),
      original_(original),
      quiet_(original),
      raw_(original) {
  winsize size{};
  // The call can succeed and still give zeros, which count as unknown.
  size_known_ = ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  rows_ = size_known_ ? size.ws_row : kDefaultRows;
  columns_ = size_known_ ? size.ws_col : kDefaultColumns;
  utf8_ = LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));

  quiet_.c_lflag &= ~(ECHO | ECHONL);
  // Without ISIG, Ctrl+C arrives as byte 3 and raises no SIGINT; without ICRNL below, Enter stays
  // \r.
  raw_.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
}

Terminal::~Terminal() {
  if (owns_in_) close(in_fd_);
  if (owns_out_) close(out_fd_);
}

bool Terminal::ShowsStandardError() const {
  struct stat err;
  struct stat out;
  if (!isatty(STDERR_FILENO) || fstat(STDERR_FILENO, &err) != 0 || fstat(out_fd_, &out) != 0) {
    return false;
  }
  return err.st_rdev == out.st_rdev;
}

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty() && !broken_) {
    ssize_t written = write(out_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // A full non-blocking terminal is waited for in steps of 100 ms, with no limit on the tries.
      // Any error but EAGAIN and EINTR sets broken_, and later calls then write nothing.
      pollfd wait{out_fd_, POLLOUT, 0};
      poll(&wait, 1, 100);
    } else if (!(written < 0 && errno == EINTR)) {
      broken_ = true;
    }
  }
}

void Terminal::SetMode(const termios& mode) { tcsetattr(in_fd_, TCSANOW, &mode); }

void Terminal::EnterQuietMode() { SetMode(quiet_); }

void Terminal::EnterRawMode() {
  SetMode(raw_);
  // Flushing after the switch also drops keys typed just before it.
  tcflush(in_fd_, TCIFLUSH);
}

void Terminal::LeaveRawMode() { SetMode(quiet_); }

void Terminal::RestoreMode() { SetMode(original_); }

// Appends at most 64 bytes and returns their count, 0 on timeout, or -1 on hang-up or error. An
// interrupted wait starts over with the full timeout.
int Terminal::Read(std::string* bytes, int timeout_ms) {
  while (true) {
    pollfd wait{in_fd_, POLLIN, 0};
    int ready = poll(&wait, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return 0;
    if (ready < 0) return -1;
    if (!(wait.revents & POLLIN)) return -1;  // hung up
    char buffer[64];
    ssize_t got = read(in_fd_, buffer, sizeof buffer);
    if (got > 0) {
      bytes->append(buffer, static_cast<size_t>(got));
      return static_cast<int>(got);
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return -1;
  }
}

}  // namespace vorn
