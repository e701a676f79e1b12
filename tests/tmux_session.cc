/*
 * Drives a terminal program inside a private tmux server and checks what it shows. Each session
 * operation becomes one run of the tmux command line, whose standard output is the answer;
 * captured panes are parsed into a grid of cells with colours. To know when a key has been fully
 * handled, the code reads the program's threads from /proc instead of sleeping for a fixed time.
 * The socket name chosen at construction ties all these tmux runs to the same server, which the
 * destructor ends.
 */
#include "tmux_session.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "process_support.h"

namespace vorn::testing {
namespace {

// Runs a program, returns its standard output.
std::string RunAndCapture(const std::vector<std::string>& argv) {
  // The exit status is dropped, so a failed pipe or a program that cannot be executed looks like
  // one that printed nothing.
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
  // The parent's copy of the write end has to go first, or the pipe would never reach end of file.
  // Reading comes before waitpid because a child with much output would otherwise block on a full
  // pipe.
  close(out[1]);
  std::string text = ReadAll(out[0]);
  close(out[0]);
  int status;
  waitpid(pid, &status, 0);
  return text;
}

// The numbers of poll(2) and ppoll(2) in /proc/PID/syscall (-1: none).
#if defined(__x86_64__)
constexpr long kPollCall = 7;
constexpr long kPpollCall = 271;
constexpr long kFutexCall = 202;
#elif defined(__aarch64__)
constexpr long kPollCall = -1;
constexpr long kPpollCall = 73;
constexpr long kFutexCall = 98;
#else
#error "the terminal tests read poll(2) calls from /proc: add this machine's numbers"
#endif

// What one thread of a process is doing, from /proc.
struct ThreadState {
  bool gone = false;      // the process has ended
  uint64_t read = 0;      // bytes its read calls returned (rchar)
  bool polls = false;     // blocked in poll(2) or ppoll(2)
  // Has a meaning only while polls is true.
  long poll_timeout = 0;  // its timeout in milliseconds, -1 without end
  // Blocked on a lock or a condition without a timeout: a worker waiting for
  // work the run has not given it.
  bool waits = false;
};

ThreadState ReadThreadState(pid_t pid, pid_t tid) {
  ThreadState state;
  std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/";
  std::ifstream io(task + "io");
  std::ifstream syscall(task + "syscall");
  // Files that cannot be opened are taken to mean that the thread has ended.
  if (!io || !syscall) {
    state.gone = true;
    return state;
  }
  std::string key;
  while (io >> key) {
    uint64_t value = 0;
    io >> value;
    if (key == "rchar:") state.read = value;
  }
  // "NR ARG1 ARG2 ARG3 ...", the arguments in hex.
  long number = -1;
  std::string fds_text;
  std::string count_text;  // the number of descriptors, not looked at
  std::string timeout_text;
  std::string fourth;  // futex: its timeout
  // For a thread that is running, the file holds the word "running" in place of a number. The
  // extraction then leaves number at 0, which matches none of the calls below.
  syscall >> number >> fds_text >> count_text >> timeout_text >> fourth;
  if (number == kFutexCall) {
    state.waits = !fourth.empty() && std::stoul(fourth, nullptr, 16) == 0;
  } else if (number == kPollCall) {
    state.polls = true;
    // The kernel prints the register unsigned, so a timeout of -1 can appear as 0xffffffff; the
    // cast to int turns it back into -1.
    state.poll_timeout = static_cast<int>(std::stoul(timeout_text, nullptr, 16));
  } else if (number == kPpollCall) {
    // The timeout is a pointer: none is a wait without end; a given one is
    // taken as a frame's wait, its length not being readable from here.
    state.polls = true;
    state.poll_timeout = std::stoul(timeout_text, nullptr, 16) == 0 ? -1 : 1;
  }
  return state;
}

std::vector<pid_t> Threads(pid_t pid) {
  std::vector<pid_t> threads;
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return threads;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') threads.push_back(std::atoi(entry->d_name));
  }
  closedir(dir);
  return threads;
}

// Expects the first byte of a character: 0x41 gives 1, 0xE2 gives 3.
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
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

// Walks the capture once, carrying the current colours across line ends until a sequence changes
// them. Cells the text does not reach stay default blanks, and each character counts as one
// column.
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
        // The added semicolon flushes the last number. "1;31" gives 1, which is ignored, and 31;
        // an empty parameter list gives a single 0, the reset.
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
            // In 38;5;196 this steps over 5 and 196, so neither is read as a code of its own, and
            // the colour stays as it was.
            n += 2;  // 256-colour forms are not ours
          }
        }
      }
      i = end + 1;
    } else {
      size_t length = Utf8Length(c);
      if (column <= columns_) {
        // In an 80-column pane, row 2 and column 3 land at index 80 + 3 - 1 = 82.
        cells_[static_cast<size_t>(row - 1) * columns_ + column - 1] =
            PaneCell{captured.substr(i, length), fg, bg};
      }
      ++column;
      i += length;
    }
  }
}

// Nothing is checked here: row and column must lie within 1 to the pane's size.
const PaneCell& PaneContents::At(int row, int column) const {
  return cells_[static_cast<size_t>(row - 1) * columns_ + column - 1];
}

// Stops at the right edge, so the result can cover fewer than count cells.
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
  // The process id separates test processes running at once, the counter the sessions within one
  // process.
  socket_ = "vorn-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // Reading /dev/null as configuration keeps the user's own tmux settings out of the tests.
  Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-s", "t", "sh", "-c", command});
  // Asked now because the destructor needs the path after the server is gone.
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
  // -e keeps the colour sequences the parser needs, and -N keeps trailing spaces, which may carry
  // a background colour.
  return PaneContents(Tmux({"capture-pane", "-e", "-p", "-N", "-t", "t"}), rows_, columns_);
}

void TmuxSession::SendKeys(const std::string& key) { Tmux({"send-keys", "-t", "t", key}); }

void TmuxSession::PipeOutputTo(const std::string& path) {
  // With -o, a second call while the pipe is open closes it, so call this once per session. The
  // path is quoted because a shell runs the command.
  Tmux({"pipe-pane", "-o", "-t", "t", "cat >> " + ShellQuote(path)});
}

std::string TmuxSession::Display(const std::string& format) {
  // The trailing newline must go, since Program() builds a /proc path from the result.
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

// Relies on the pane's shell staying alive as the program's parent. If it replaced itself with the
// program, this would find that program's own children or 0.
pid_t TmuxSession::Program() {
  std::string shell = Display("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t pid = 0;
  children >> pid;
  return pid;
}

bool TmuxSession::SendKeyAndSettle(const std::string& key) {
  pid_t pid = Program();
  if (pid <= 0) return false;
  // Taken before the key is sent; otherwise a quick read could already be in the baseline and the
  // count might never rise above it.
  const ThreadState before = ReadThreadState(pid, pid);
  SendKeys(key);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    ThreadState main = ReadThreadState(pid, pid);
    if (main.gone) return true;
    // Polling alone proves nothing, as the program also polls before the key arrives. The higher
    // read count shows that input was taken since.
    bool settled = main.read > before.read && main.polls && main.poll_timeout == -1;
    for (pid_t tid : Threads(pid)) {
      if (!settled) break;
      if (tid == pid) continue;
      ThreadState other = ReadThreadState(pid, tid);
      // A poll with timeout 0 returns at once, so that thread is still busy. One that ended after
      // being listed holds nothing up.
      settled = other.gone || other.waits || (other.polls && other.poll_timeout != 0);
    }
    if (settled) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace vorn::testing
