#include "tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorn::testing {
namespace {

// Runs a program, returns its standard output.
std::string RunAndCapture(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, got);
  close(out[0]);
  int status;
  waitpid(pid, &status, 0);
  return text;
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

PaneContents::PaneContents(const std::string& captured, int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows) * columns) {
  int row = 1;
  int column = 1;
  int fg = 39;
  int bg = 49;
  size_t i = 0;
  while (i < captured.size() && row <= rows_) {
    unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == '\n') {
      ++row;
      column = 1;
      ++i;
    } else if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end =
          captured.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (captured[end] == 'm') {
        std::string params = captured.substr(i + 2, end - i - 2) + ";";
        std::vector<int> numbers;
        std::string digits;
        for (char p : params) {
          if (p == ';' || p == ':') {
            numbers.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
            digits.clear();
          } else {
            digits.push_back(p);
          }
        }
        for (size_t n = 0; n < numbers.size(); ++n) {
          int v = numbers[n];
          if (v == 0) {
            fg = 39;
            bg = 49;
          } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) {
            fg = v;
          } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) {
            bg = v;
          } else if (v == 38 || v == 48) {
            n += 2;  // 256-colour forms are not ours
          }
        }
      }
      i = end + 1;
    } else {
      size_t length = Utf8Length(c);
      if (column <= columns_) {
        cells_[static_cast<size_t>(row - 1) * columns_ + column - 1] =
            PaneCell{captured.substr(i, length), fg, bg};
      }
      ++column;
      i += length;
    }
  }
}

const PaneCell& PaneContents::At(int row, int column) const {
  return cells_[static_cast<size_t>(row - 1) * columns_ + column - 1];
}

std::string PaneContents::Text(int row, int column, int count) const {
  std::string text;
  for (int i = 0; i < count && column + i <= columns_; ++i) text += At(row, column + i).text;
  return text;
}

std::string PaneContents::All() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += Row(row) + "\n";
  return text;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& command)
    : rows_(rows), columns_(columns) {
  static std::atomic<int> counter{0};
  socket_ = "vorn-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-s", "t", "sh", "-c", command});
  socket_path_ = Display("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  // The server leaves its socket behind.
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"tmux", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunAndCapture(argv);
}

PaneContents TmuxSession::Capture() {
  return PaneContents(Tmux({"capture-pane", "-e", "-p", "-N", "-t", "t"}), rows_, columns_);
}

void TmuxSession::SendKeys(const std::string& key) { Tmux({"send-keys", "-t", "t", key}); }

std::string TmuxSession::Display(const std::string& format) {
  std::string text = Tmux({"display-message", "-p", "-t", "t", format});
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool TmuxSession::WaitFor(const std::function<bool(const PaneContents&)>& ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ready(Capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace vorn::testing
