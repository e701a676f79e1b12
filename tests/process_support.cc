/*
 * Runs a command-line program as a child process on files laid out in a temporary tree, and
 * collects what it printed and how it ended. StartVorn forks, prepares the child from RunOptions
 * and returns its pid and descriptors in a StartedRun; WaitVorn takes that, reaps the child and
 * closes the descriptors, so it is called once for each started run. RunVorn does both at once,
 * while InterruptRun sends a signal in between, timed by the size of a watched file.
 */
#include "process_support.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace vorn::testing {
namespace fs = std::filesystem;

void TempTree::MakeDirectory(const std::string& relative) const {
  fs::create_directories(Path(relative));
}

void TempTree::WriteFile(const std::string& relative, const std::string& bytes) const {
  WriteHostFile(Path(relative), bytes);
}

void TempTree::MakeFile(const std::string& relative, uint64_t size, int year, int month,
                        int day) const {
  fs::path path = Path(relative);
  WriteHostFile(path, "");
  fs::resize_file(path, size);
  // The time is set last, since writing and resizing the file both change it.
  SetHostTime(path, LocalNoon(year, month, day));
}

std::string TempTree::ReadFile(const std::string& relative) const {
  return ReadHostFile(Path(relative));
}

bool TempTree::Exists(const std::string& relative) const { return fs::exists(Path(relative)); }

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A read error ends the loop as the end of the file does, with the bytes so far returned.
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

StartedRun StartVorn(const std::vector<std::string>& args, const RunOptions& options) {
  char out_name[] = "/tmp/vorn-out.XXXXXX";
  char err_name[] = "/tmp/vorn-err.XXXXXX";
  StartedRun run;
  run.out_fd = mkstemp(out_name);
  run.err_fd = mkstemp(err_name);
  // With their names gone, the two files live only as long as their descriptors, so nothing stays
  // in /tmp.
  unlink(out_name);
  unlink(err_name);
  int pipe_fds[2] = {-1, -1};
  if (options.stdout_reader_bytes > 0) {
    // Close-on-exec keeps the reading end out of the program; holding it, the program would never
    // see its reader go away.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    run.pipe_fd = pipe_fds[0];
    run.reader_bytes = options.stdout_reader_bytes;
  }

  run.pid = fork();
  if (run.pid == 0) {
    setsid();
    dup2(pipe_fds[1] >= 0 ? pipe_fds[1] : run.out_fd, 1);
    dup2(run.err_fd, 2);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(120);
    // Drives inherited from the test's own environment go first, so that only those in options.env
    // are mapped.
    for (char c = 'A'; c <= 'Z'; ++c) unsetenv((std::string("VORN_DRIVE_") + c).c_str());
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    if (options.file_size_limit > 0) {
      // A write past the limit fails instead of killing.
      signal(SIGXFSZ, options.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
      rlimit limit = {options.file_size_limit, options.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.processors > 0) {
      cpu_set_t allowed;
      cpu_set_t chosen;
      CPU_ZERO(&chosen);
      if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) _exit(121);
      // Takes the lowest allowed processors: with 2, 3 and 6 allowed and two wanted, 2 and 3 are
      // chosen.
      for (int cpu = 0, left = options.processors; cpu < CPU_SETSIZE && left > 0; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
          CPU_SET(cpu, &chosen);
          --left;
        }
      }
      if (sched_setaffinity(0, sizeof(chosen), &chosen) != 0) _exit(121);
    }
    if (options.start_gate_reader >= 0) {
      // The child's own copy of the writing end must go, or the read below would never reach the
      // end of the pipe.
      close(options.start_gate_writer);
      char byte;
      while (read(options.start_gate_reader, &byte, 1) > 0) {
      }
      close(options.start_gate_reader);
    }
    std::vector<char*> argv;
    std::vector<std::string> copies = options.program;
    // The installed program is static and never loads a preloaded library:
    // a run that preloads one runs the same program on the shared C library.
    if (copies.empty()) {
      copies.push_back(options.env.contains("LD_PRELOAD") ? VORN_DYNAMIC_BINARY : VORN_BINARY);
    }
    const std::string program = copies.front();
    copies.insert(copies.end(), args.begin(), args.end());
    // The pointers are taken once copies is complete, because a later insertion could move the
    // strings.
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a writing end, WaitVorn's read would not end when the program exits.
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  return run;
}

ProcessResult WaitVorn(StartedRun run) {
  std::string piped;
  if (run.pipe_fd >= 0) {
    char buffer[4096];
    // The pipe is read before the wait, since a program blocked on a full pipe would never exit.
    while (piped.size() < run.reader_bytes) {
      ssize_t n =
          read(run.pipe_fd, buffer, std::min(sizeof buffer, run.reader_bytes - piped.size()));
      if (n <= 0) break;
      piped.append(buffer, static_cast<size_t>(n));
    }
    close(run.pipe_fd);
  }
  int wait_status = 0;
  waitpid(run.pid, &wait_status, 0);

  ProcessResult result;
  // Exit status 5 stays 5; an end by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  // The child shares these file offsets and leaves them after its last write, so reading starts
  // with a rewind.
  lseek(run.out_fd, 0, SEEK_SET);
  lseek(run.err_fd, 0, SEEK_SET);
  result.out = run.pipe_fd >= 0 ? piped : ReadAll(run.out_fd);
  result.err = ReadAll(run.err_fd);
  close(run.out_fd);
  close(run.err_fd);
  return result;
}

ProcessResult RunVorn(const std::vector<std::string>& args, const RunOptions& options) {
  return WaitVorn(StartVorn(args, options));
}

void PreloadFaultShim(RunOptions* options) {
  options->env["LD_PRELOAD"] = VORN_FAULT_SHIM;
  // Under the sanitizers their runtime need not come first: the library's
  // calls reach it through the next definition.
  options->env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
}

void MakeEmptyBbs(const TempTree& tree, const std::string& cd, RunOptions* options,
                  const std::string& bbs) {
  tree.MakeDirectory(bbs + "/CDLIST");
  tree.WriteFile(bbs + "/FILECFG.PRO", "");
  options->cwd = tree.Path(bbs);
  options->env["VORN_DRIVE_C"] = tree.Path(bbs);
  options->env["VORN_DRIVE_D"] = cd;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

bool WaitForSize(const std::string& path, off_t size, pid_t pid) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SizeOf(path) < size) {
    siginfo_t info = {};
    // WNOWAIT leaves an ended child unreaped, so its pid stays taken and WaitVorn can still
    // collect its status.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return false;
    }
    if (std::chrono::steady_clock::now() > give_up) return false;
    timespec pause = {0, 20000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

ProcessResult InterruptRun(const std::vector<std::string>& args, const RunOptions& options,
                           const std::string& watched, off_t size, int yields, int signal_number) {
  StartedRun started = StartVorn(args, options);
  // The result is not looked at: if the run ended first, the signal changes nothing and its own
  // status is returned.
  WaitForSize(watched, size, started.pid);
  for (int i = 0; i < yields; ++i) sched_yield();
  kill(started.pid, signal_number);
  return WaitVorn(started);
}

}  // namespace vorn::testing
