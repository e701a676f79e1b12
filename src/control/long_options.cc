/*
 * Sorts the command line into the program's own options and the words meant for the DOS command
 * tail. One table describes the options, and its pointers to members of LongOptions say where each
 * result is stored, so the parser names no single option. SplitArguments walks argv once, looks
 * each option up in the table and lets the entry's two pointers decide whether a value is refused,
 * required or optional. An option that fits the common pattern needs only a member in LongOptions
 * and a row in the table.
 */
#include "control/long_options.h"

namespace vorn {
namespace {

// Leaves the value pointer null, by which SplitArguments knows a plain flag and refuses --quiet=x.
constexpr OptionDefinition Flag(std::string_view name, std::string_view short_name,
                                bool LongOptions::*flag, std::string_view help) {
  return {name, short_name, flag, "", nullptr, "", help};
}

// Leaves the flag pointer null, which makes the value compulsory: TakesNextWord then accepts
// whatever word follows.
constexpr OptionDefinition WithValue(std::string_view name, std::string_view value_name,
                                     std::string LongOptions::*value, std::string_view value_wanted,
                                     std::string_view help) {
  return {name, "", nullptr, value_name, value, value_wanted, help};
}

// An option whose value may be left out (see long_options.h).
constexpr OptionDefinition WithOptionalValue(std::string_view name, std::string_view value_name,
                                             std::string LongOptions::*value,
                                             bool LongOptions::*without_value,
                                             std::string_view value_wanted, std::string_view help) {
  return {name, "", without_value, value_name, value, value_wanted, help};
}

// Each help text has to match the start of that option's description in HelpText, and the rows
// keep the order used there. The entries are views of string literals and the array is constant,
// so pointers into it stay valid for the whole run.
constexpr OptionDefinition kOptions[] = {
    Flag("--help", "-h", &LongOptions::help, "show this help and exit"),
    Flag("--version", "-V", &LongOptions::version, "show the version and exit"),
    Flag("--dry-run", "", &LongOptions::dry_run, "do the whole run, console texts included"),
    Flag("--quiet", "", &LongOptions::quiet, "write nothing, no screen either, unless"),
    Flag("--skip-imported", "", &LongOptions::skip_imported,
         "pass over every directory that already stands as an area's file directory"),
    Flag("--allow-reimport", "", &LongOptions::allow_reimport,
         "make the areas again that FILECFG.PRO holds already"),
    Flag("--allow-misaligned", "", &LongOptions::allow_misaligned,
         "append to a FILECFG.PRO whose length is not a whole number"),
    Flag("--wait", "", &LongOptions::wait, "wait for another run on the same BBS to end"),
    Flag("--undo", "", &LongOptions::undo, "take the last run back"),
    Flag("--no-journal", "", &LongOptions::no_journal, "run without the journal VORNRUN.JNL"),
    Flag("--no-read-ahead", "", &LongOptions::no_read_ahead,
         "read the CD from the run's own thread alone"),
    WithOptionalValue("--dosbox-conf", "[FILE]", &LongOptions::dosbox_conf,
                      &LongOptions::dosbox_conf_default, "the name of a DOSBox configuration file",
                      "map the drives that the [autoexec] mount and imgmount lines"),
    WithValue("--report", "FILE", &LongOptions::report,
              "the name of the report file (- for standard output)",
              "append a line for every directory the run comes to"),
    Flag("--describe", "", &LongOptions::describe,
         "make an area of every directory that has files but no list"),
    WithValue("--area-names", "KIND", &LongOptions::area_names,
              "name, path, described or file:FILE", "name each area after its directory's"),
    Flag("--areas", "", &LongOptions::areas, "show the areas FILECFG.PRO in the current"),
    Flag("--check-areas", "", &LongOptions::check_areas,
         "check that every area of FILECFG.PRO in the current"),
    WithValue("--columns", "auto", &LongOptions::columns, "auto",
              "read each list's own columns: its descriptions start"),
};

const OptionDefinition* FindOption(std::string_view spelling) {
  for (const OptionDefinition& option : kOptions) {
    // The test for an empty short name matters: without it an empty argument would match the first
    // option that has no short spelling.
    if (spelling == option.name || (!option.short_name.empty() && spelling == option.short_name)) {
      return &option;
    }
  }
  return nullptr;
}

bool IsOption(std::string_view argument) {
  // Anything with two leading dashes counts, known or not, so a mistyped --dry-rum is reported as
  // unknown instead of reaching the DOS tail. With a single dash only an exact short spelling
  // counts: -dry-run goes to the tail.
  return argument.substr(0, 2) == "--" || FindOption(argument) != nullptr;
}

bool IsSwitchLetter(char c) {
  // Clearing bit 0x20 turns an ASCII small letter into its capital: 'a' is 0x61 and becomes 0x41,
  // 'A'. No character but the two cases of a letter gives that letter.
  const char upper = static_cast<char>(c & ~0x20);
  return upper == 'A' || upper == 'C' || upper == 'F' || upper == 'G' || upper == 'N' ||
         upper == 'P';
}

// A word of the DOS tail, which an optional value never takes.
bool IsDosSwitchWord(std::string_view word) {
  if (!word.starts_with('/')) return false;
  // Starts at the slash already checked and jumps from one to the next. In /A35/G1 the slashes at
  // 0 and 4 are followed by A and G, so the word is a switch; /etc/x fails at its first letter,
  // and a slash at the very end fails the size test before the letter is read.
  for (size_t slash = 0; slash != std::string_view::npos; slash = word.find('/', slash + 1)) {
    if (slash + 1 == word.size() || !IsSwitchLetter(word[slash + 1])) return false;
  }
  return true;
}

// Asked only when the value was not joined with "=". A compulsory value takes the next word even
// if it looks like an option: --report --quiet names a file "--quiet", and --report - has to work.
bool TakesNextWord(const OptionDefinition& option, std::string_view next) {
  if (option.flag == nullptr) return true;
  return !next.starts_with('-') && !IsDosSwitchWord(next);
}

}  // namespace

std::span<const OptionDefinition> OptionTable() { return kOptions; }

bool SplitArguments(int argc, const char* const* argv, CommandLineArguments* arguments,
                    std::string* problem) {
  *arguments = CommandLineArguments();
  LongOptions& options = arguments->options;
  bool options_ended = false;
  // Starts at 1 because argv[0] is the program's own name.
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (options_ended || !IsOption(argument)) {
      arguments->dos_arguments.emplace_back(argument);
      continue;
    }
    // Has to come before the lookup, which would reject "--" as unknown. A second "--" is an
    // ordinary word and goes to the tail.
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Only the first "=" separates, so --report=a=b gives the value a=b. Without one, equals is
    // npos and substr yields the whole argument.
    size_t equals = argument.find('=');
    const OptionDefinition* option = FindOption(argument.substr(0, equals));
    if (option == nullptr || (equals != std::string_view::npos && option->value == nullptr)) {
      *problem = "unknown option " + std::string(argument) + " (see vorn --help)";
      return false;
    }
    if (option->value == nullptr) {
      options.*option->flag = true;
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc && TakesNextWord(*option, argv[i + 1])) {
      // Moving i on here keeps the value from being read again as an argument of its own.
      value = argv[++i];
    } else if (option->flag != nullptr) {
      // The value may be left out: the flag records that the option was given, while its string is
      // left as it was.
      options.*option->flag = true;
      continue;
    }
    // Reached with an empty value by --report as the last word, by --report= and by an empty next
    // word. --dosbox-conf= ends here too: the "=" promises a file, so the default is not used.
    if (value.empty()) {
      *problem = std::string(option->name) + " needs " + std::string(option->value_wanted);
      return false;
    }
    // A repeated option overwrites the earlier value, so the last one given counts.
    options.*option->value = value;
  }
  return true;
}

}  // namespace vorn
