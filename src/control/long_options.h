#pragma once

// The program's own options, in GNU style, taken from the command line before
// the DOS command tail is built: an argument that begins with "--", or is one
// of the short spellings of OptionTable ("-h"), is one of them and takes no
// part in the tail, so it can never change what a DOS switch means. "--"
// alone ends them: every argument after it belongs to the tail. An option
// with a value takes it as --name VALUE or --name=VALUE.
//
// --dosbox-conf may stand without its file: it then takes the next word as
// the file unless there is none, it begins with "-" (an option, or "--"),
// or it is a DOS switch, a word that begins with "/" where every "/" is
// followed by one of the letters A, C, F, G, N, P (either case): "/A35",
// "/PD:", "/A35/G1". A file such as "/cfg/a.conf" is given as
// --dosbox-conf=FILE, which always takes FILE.
//
// OptionTable lists them; --help, the manual page and the README each have a
// line for every one.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct LongOptions {
  bool help = false;
  bool version = false;
  bool dry_run = false;
  bool quiet = false;
  bool skip_imported = false;
  bool allow_reimport = false;
  bool allow_misaligned = false;
  bool wait = false;
  bool undo = false;
  bool no_journal = false;
  bool no_read_ahead = false;
  bool describe = false;
  bool areas = false;                // show the areas FILECFG.PRO holds instead of importing
  bool check_areas = false;          // check them instead of importing
  std::string dosbox_conf;           // empty when not given, or given without its file
  bool dosbox_conf_default = false;  // --dosbox-conf without its file: DOSBox's own
  std::string report;      // the --report file, "-" for standard output; empty when not given
  std::string area_names;  // empty when not given
  std::string columns;     // --columns: "auto", or empty when not given
};

// One option. A flag sets `flag`; an option with a value (`value_name` not
// empty) stores it in `value`, and when it may stand without its value
// (`flag` set too) sets `flag` when it does.
struct OptionDefinition {
  std::string_view name;        // "--dry-run"
  std::string_view short_name;  // "-h", or empty
  bool LongOptions::*flag;
  std::string_view value_name;  // the value's name in --help: --report FILE
  std::string LongOptions::*value;
  std::string_view value_wanted;  // what the message asks for when the value is missing
  std::string_view help;          // how its line in --help begins
};

// Every option, in the order --help shows them.
std::span<const OptionDefinition> OptionTable();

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
