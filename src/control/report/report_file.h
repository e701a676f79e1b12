#pragma once

// The run's report (--report FILE): one line for every directory the run
// came to, tab-separated, for a person to read and a script to cut. Runs
// appended to one file stay apart: each begins with a "#run" line and a
// "#columns" line, and ends with an "#end" line; a run killed outright has
// no "#end" line. Every line is written whole as soon as it is known
// (platform/host_files/line_file.h), so a run that ends early leaves the lines of all
// it did.
//
//   #run      <local time>  <command>  <disc>
//   #columns  number  directory  outcome  area  list file  entries  not found
//             names not found  left out
//   <one line per directory, the columns above>
//   #end      <exit status>  <how the run ended>  <summary>
//
// number: the directory's number in the run, the one its list file is named
//   with (0 for the first directory).
// outcome: "made" (an area and its list), "appended" (made; the list file
//   held lines before), "made from its files" (--describe), "no list",
//   "list name too long", "imported before" (--skip-imported passed it
//   over).
// area, list file: the area's name and list file, "-" when none was made.
// entries, not found: the entries written, the listed files not found.
// names not found: their names as the list gives them, blank-separated, "-"
//   when none.
// left out: the entries left out and why, or why no area was made; "-".
// Every byte that is not printable ASCII is written as \xHH (a tab in a
// name would split its column).

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "import/process_directory.h"
#include "platform/host_files/line_file.h"

namespace vorn {

// What became of one directory, for its line.
struct ReportedDirectory {
  size_t number = 0;
  std::string_view path;  // as DOS names it, ending in a backslash
  std::string_view name;  // the directory's own name
  std::string_view cd_list_name;
  bool imported_before = false;
  const AreaOutcome* outcome = nullptr;  // when it was processed
};

// The columns of a directory's line, in their order, as the "#columns" line
// names them.
std::span<const std::string_view> ReportColumns();

// The line of one directory, without its line end.
std::string DirectoryLine(const ReportedDirectory& directory);

// The words of a command's arguments as a shell would take them back: each
// that holds more than letters, digits and / : . _ = , + @ % - in single
// quotes.
std::string ShellWords(int argc, const char* const* argv);

class ReportFile {
 public:
  // Opens `path` ("-": standard output) for appending. 0, or the DOS error
  // number with the host's reason in `*why`.
  static int16_t Open(const std::string& path, std::unique_ptr<ReportFile>* report,
                      std::string* why);

  // Where it is, for the summary: an absolute path, or "standard output".
  const std::string& where() const { return where_; }
  bool to_standard_output() const { return file_->is_standard_output(); }
  // Whether opening it cut a line that a killed run left half-written.
  bool cut_partial_line() const { return file_->cut_partial_line(); }

  // The "#run" and "#columns" lines.
  void Start(std::string_view command, std::string_view disc);
  // The directory the run comes to now: named by the "#end" line of a run
  // that ends before its line is written.
  void Reached(size_t number, std::string_view path);
  void Directory(const ReportedDirectory& directory);
  // The "#end" line. `how`: what ended the run ("completed"); the directory
  // being imported at the time, if any, is added.
  void End(int status, std::string_view how, std::string_view summary);
  // The "#end" line of a run ended by a signal, from the thread that ends
  // it, once the writes are stopped.
  void EndBySignal(int signal_number, int timeout_ms);

  // A write failed: nothing more was written from then on.
  bool failed() const { return file_->failed(); }
  int host_error() const { return file_->host_error(); }

 private:
  ReportFile(std::unique_ptr<LineFile> file, std::string where)
      : file_(std::move(file)), where_(std::move(where)) {}
  void Write(std::string_view line);
  std::string EndLine(int status, std::string_view how, std::string_view summary);

  std::unique_ptr<LineFile> file_;
  std::string where_;
  std::atomic<bool> started_{false};
  std::atomic<bool> ended_{false};
  // The directory being imported, as the "#end" line names it; read by the
  // thread that ends the run on a signal.
  std::mutex current_mutex_;
  std::string current_;
};

}  // namespace vorn
