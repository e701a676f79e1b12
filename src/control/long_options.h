#pragma once

// The program's own options, in GNU style, taken from the command line before
// the DOS command tail is built: an argument that begins with "--" (or is
// "-h") is one of them and takes no part in the tail, so it can never change
// what a DOS switch means. "--" alone ends them: every argument after it
// belongs to the tail.
//
//   --help, -h           the full help on standard output
//   --version            the version
//   --dry-run            the whole run with nothing created, appended or locked
//   --quiet              notes and summary only when something failed or was left out
//   --skip-imported      pass over directories already standing in FILECFG.PRO
//   --wait               wait for another run on the same BBS to end
//   --no-read-ahead      read the CD from the run's own thread alone
//   --dosbox-conf FILE   drives from a DOSBox configuration (also --dosbox-conf=FILE)

#include <string>
#include <vector>

namespace vorn {

struct LongOptions {
  bool help = false;
  bool version = false;
  bool dry_run = false;
  bool quiet = false;
  bool skip_imported = false;
  bool wait = false;
  bool no_read_ahead = false;
  std::string dosbox_conf;  // empty when not given
};

struct CommandLineArguments {
  LongOptions options;
  // The arguments that make the DOS command tail (CommandTail), in their order.
  std::vector<std::string> dos_arguments;
};

// Splits argv into our options and the DOS arguments. False, with a message
// for the user in `problem`, for an option we do not know or one that lacks
// its value.
bool SplitArguments(int argc, const char* const* argv, CommandLineArguments* arguments,
                    std::string* problem);

}  // namespace vorn
