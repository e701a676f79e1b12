#include "control/long_options.h"

#include <string_view>

namespace vorn {
namespace {

// Options that are a flag: their name and the member they set.
struct Flag {
  std::string_view name;
  bool LongOptions::*member;
};
constexpr Flag kFlags[] = {
    {"--help", &LongOptions::help},       {"-h", &LongOptions::help},
    {"--version", &LongOptions::version}, {"--dry-run", &LongOptions::dry_run},
    {"--quiet", &LongOptions::quiet},     {"--skip-imported", &LongOptions::skip_imported},
    {"--wait", &LongOptions::wait},       {"--no-read-ahead", &LongOptions::no_read_ahead},
};
constexpr std::string_view kDosboxConf = "--dosbox-conf";

bool IsOption(std::string_view argument) {
  return argument == "-h" || argument.substr(0, 2) == "--";
}

}  // namespace

bool SplitArguments(int argc, const char* const* argv, CommandLineArguments* arguments,
                    std::string* problem) {
  *arguments = CommandLineArguments();
  LongOptions& options = arguments->options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (options_ended || !IsOption(argument)) {
      arguments->dos_arguments.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    bool known = false;
    for (const Flag& flag : kFlags) {
      if (argument == flag.name) {
        options.*flag.member = true;
        known = true;
      }
    }
    if (known) continue;
    if (argument == kDosboxConf) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *problem = std::string(kDosboxConf) + " needs the name of a DOSBox configuration file";
        return false;
      }
      options.dosbox_conf = argv[++i];
      continue;
    }
    if (argument.substr(0, kDosboxConf.size() + 1) == std::string(kDosboxConf) + "=") {
      options.dosbox_conf = argument.substr(kDosboxConf.size() + 1);
      if (options.dosbox_conf.empty()) {
        *problem = std::string(kDosboxConf) + " needs the name of a DOSBox configuration file";
        return false;
      }
      continue;
    }
    *problem = "unknown option " + std::string(argument) + " (see vorn --help)";
    return false;
  }
  return true;
}

}  // namespace vorn
