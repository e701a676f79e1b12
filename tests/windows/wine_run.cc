/*
 * Runs the same command with the Linux build and, through wine, with the Windows build, and
 * compares what they leave behind. The calls go in order: lay out both trees, run both, then
 * compare, with one BothRuns carrying trees, options and results between them. Each build has its
 * own tree, so neither sees the other's writes.
 */
#include "windows/wine_run.h"

#include <unistd.h>

#include <filesystem>

namespace vorn::testing {
namespace fs = std::filesystem;

std::string WhyNoWindowsRun() {
  // Reading is enough here, since wine loads the file; wine itself must be executable.
  if (access(VORN_WINDOWS_EXE, R_OK) != 0) {
    return std::string(VORN_WINDOWS_EXE) + " is missing (bash scripts/build-windows makes it)";
  }
  if (access(VORN_WINE, X_OK) != 0) {
    return std::string(VORN_WINE) + " is missing (scripts/build-windows installs wine64)";
  }
  return {};
}

std::string WinePath(const std::string& host_path) {
  std::string path = "Z:" + host_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Takes a copy, so the caller's options keep their host paths and can be used for another run.
RunOptions UnderWine(RunOptions options) {
  options.program = {VORN_WINE, VORN_WINDOWS_EXE};
  for (auto& [name, value] : options.env) {
    // Only absolute host paths are turned: "/tmp/d" becomes "Z:\tmp\d", while a value already in
    // Windows form passes unchanged.
    if ((name.starts_with("VORN_DRIVE_") || name == "VORN_DOSBOX_CONF") && value.starts_with('/')) {
      value = WinePath(value);
    }
  }
  options.env["WINEPREFIX"] = VORN_WINE_PREFIX;
  // Turns off wine's own debug messages, which would otherwise mix with the program's standard
  // error.
  options.env["WINEDEBUG"] = "-all";
  return options;
}

std::map<std::string, std::string> FilesBelow(const TempTree& tree, const std::string& dir) {
  std::map<std::string, std::string> files;
  const fs::path top = tree.Path(dir);
  for (const auto& entry : fs::recursive_directory_iterator(top)) {
    if (!entry.is_regular_file()) continue;
    // Keys relative to `top` let two trees with different roots compare equal. Folders are not
    // recorded, so an empty one makes no difference.
    files[fs::relative(entry.path(), top).string()] = ReadHostFile(entry.path());
  }
  return files;
}

void LayOutBoth(const std::function<void(const TempTree&)>& lay_out, const std::string& drive_d,
                BothRuns* runs) {
  // `lay_out` runs once per tree and must produce the same files both times, or the comparison
  // means nothing.
  lay_out(runs->linux_tree);
  lay_out(runs->windows_tree);
  MakeEmptyBbs(runs->linux_tree, runs->linux_tree.Path(drive_d), &runs->linux_options);
  MakeEmptyBbs(runs->windows_tree, runs->windows_tree.Path(drive_d), &runs->windows_options);
}

void RunBoth(const std::vector<std::string>& args, BothRuns* runs) {
  runs->linux_result = RunVorn(args, runs->linux_options);
  runs->windows_result = RunVorn(args, UnderWine(runs->windows_options));
}

namespace {

// The BBS's files but the journal, which holds the time of its run; whether
// there is one is compared.
std::map<std::string, std::string> BbsFilesOf(const TempTree& tree) {
  std::map<std::string, std::string> files = FilesBelow(tree, "bbs");
  auto journal = files.find("VORNRUN.JNL");
  // Only the contents are replaced; the key stays, so a journal in just one tree still counts as a
  // difference.
  if (journal != files.end()) journal->second = "(a journal)";
  return files;
}

}  // namespace

void ExpectSameBytes(const BothRuns& runs) {
  // Standard error is shown when the statuses differ but is not itself compared.
  EXPECT_EQ(runs.windows_result.status, runs.linux_result.status)
      << "Windows:\n"
      << runs.windows_result.err << "Linux:\n"
      << runs.linux_result.err;
  EXPECT_EQ(runs.windows_result.out, runs.linux_result.out);
  EXPECT_EQ(BbsFilesOf(runs.windows_tree), BbsFilesOf(runs.linux_tree));
}

}  // namespace vorn::testing
