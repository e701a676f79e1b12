#pragma once

// What the process-level tests share: a temporary directory tree of real
// files, and running the built program in it as a separate process.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "doubles/host_files.h"

namespace vorn::testing {

// A temporary directory (doubles/host_files.h) with a test's files laid out
// in it by paths relative to its root.
class TempTree : public TempDir {
 public:
  TempTree() = default;
  // In `parent`, such as ManyEntriesTempParent().
  explicit TempTree(const std::filesystem::path& parent) : TempDir(parent) {}

  const std::string& root() const { return path().native(); }
  std::string Path(const std::string& relative) const { return root() + "/" + relative; }

  void MakeDirectory(const std::string& relative) const;
  // Writes the bytes, making the directories on the way.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  // A sparse file of `size` bytes, last changed at noon local time that day.
  void MakeFile(const std::string& relative, uint64_t size, int year, int month, int day) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
};

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string cwd;
  std::map<std::string, std::string> env;  // VORN_DRIVE_X and such
  // A limit on the size of files the program may write (RLIMIT_FSIZE).
  uint64_t file_size_limit = 0;
  // With a file-size limit, SIGXFSZ is ignored (a write past the limit then
  // fails) unless this is false, when the limit's signal acts as it would.
  bool ignore_sigxfsz = true;
  // When not zero, standard output is a pipe whose reader takes this many
  // bytes and closes its end, as `| head -c N` does.
  size_t stdout_reader_bytes = 0;
  // When set, the child waits before it starts the program until the pipe
  // whose ends these are reaches its end (every writer closed), so runs
  // started one after another can begin at once.
  int start_gate_reader = -1;
  int start_gate_writer = -1;
  // When not zero, the program may use only the first this many of the
  // processors the test may use.
  int processors = 0;
  // When not empty, the command that runs in place of the built vorn, the
  // arguments after it (wine and vorn.exe).
  std::vector<std::string> program;
};

// A run started but not yet waited for.
struct StartedRun {
  int pid = -1;
  int out_fd = -1;
  int err_fd = -1;
  int pipe_fd = -1;  // the reading end of standard output, with a reader
  size_t reader_bytes = 0;
};

StartedRun StartVorn(const std::vector<std::string>& args, const RunOptions& options);
ProcessResult WaitVorn(StartedRun run);

// Preloads the fault-injection library (tests/fault/fault_shim.c) into the
// program; the VORN_FAULT_* variables of `options->env` then drive it. A run
// with LD_PRELOAD runs the built program's dynamic twin (vorn_dynamic).
void PreloadFaultShim(RunOptions* options);

// Runs the built vorn with these arguments, in a session of its own with no
// terminal (so it has no screen), and waits for it.
ProcessResult RunVorn(const std::vector<std::string>& args, const RunOptions& options);

// The size of a host file, 0 when it is not there.
off_t SizeOf(const std::string& path);
// Waits until the file holds `size` bytes or the run `pid` has ended, for at
// most ten seconds. False when the run ended first or the time ran out.
bool WaitForSize(const std::string& path, off_t size, pid_t pid);
// A run ended by `signal_number` at a moment: once the file `watched` holds
// `size` bytes, and `yields` yields of the processor later.
ProcessResult InterruptRun(const std::vector<std::string>& args, const RunOptions& options,
                           const std::string& watched, off_t size, int yields, int signal_number);

// Lays out the BBS directory `bbs` of the tree (an empty FILECFG.PRO and the
// list directory CDLIST) and sets `options` to run in it, with it on drive
// C: and the host directory `cd` on D:; the options' other variables stay.
void MakeEmptyBbs(const TempTree& tree, const std::string& cd, RunOptions* options,
                  const std::string& bbs = "bbs");

// What is left to read from the descriptor, up to its end.
std::string ReadAll(int fd);

// Lines of text joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace vorn::testing
