// The bash completion (completion/vorn): it offers every long option and
// switch the program reads and no other, the kinds of --area-names, and
// files for the options that take one; and in a real interactive bash, Tab
// completes with the shell's own splitting of words at "=" and ":".

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "control/long_options.h"
#include "control/switches.h"
#include "process_support.h"
#include "tmux_session.h"

namespace vorn::testing {
namespace {

const std::string kCompletion = std::string(VORN_SOURCE_DIR) + "/completion/vorn";

// What the completion offers for the command line `line`, the cursor at
// its end, in the directory `cwd`: sorted.
std::vector<std::string> Offered(const std::string& line, const std::string& cwd = "/") {
  TempTree out;
  const std::string script =
      "cd " + ShellQuote(cwd) + " && source " + ShellQuote(kCompletion) +
      " && COMP_LINE=" + ShellQuote(line) + " COMP_POINT=" + std::to_string(line.size()) +
      " && _vorn && printf '%s\\n' \"${COMPREPLY[@]}\" >" + ShellQuote(out.Path("offered"));
  EXPECT_EQ(std::system(("bash --norc --noprofile -c " + ShellQuote(script)).c_str()), 0) << line;
  std::vector<std::string> offered;
  std::istringstream in(out.ReadFile("offered"));
  for (std::string word; std::getline(in, word);) {
    if (!word.empty()) offered.push_back(word);
  }
  std::sort(offered.begin(), offered.end());
  return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

TEST(CompletionTest, OffersEveryOptionAndSwitchTheProgramReads) {
  std::vector<std::string> options;
  for (const OptionDefinition& option : OptionTable()) {
    options.emplace_back(option.name);
    if (!option.short_name.empty()) options.emplace_back(option.short_name);
  }
  EXPECT_EQ(Offered("vorn -"), Sorted(options)) << "completion/vorn lists the options";
  std::vector<std::string> switches;
  for (const SwitchDefinition& entry : SwitchTable()) switches.emplace_back(entry.code);
  EXPECT_EQ(Offered("vorn --quiet /"), Sorted(switches)) << "completion/vorn lists the switches";
  EXPECT_EQ(Offered("vorn /a"), std::vector<std::string>{"/A"});
}

TEST(CompletionTest, ValuesOfTheOptionsThatTakeOne) {
  TempTree tree;
  tree.WriteFile("dosbox.conf", "[autoexec]\n");
  tree.WriteFile("names.txt", "");
  tree.MakeDirectory("confs");
  struct Case {
    std::string line;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"vorn --area-names ", {"described", "file:", "name", "path"}},
      {"vorn --area-names p", {"path"}},
      {"vorn --area-names=d", {"described"}},
      // bash takes back only what follows the ":" of file:.
      {"vorn --area-names file:n", {"names.txt"}},
      {"vorn --area-names=file:", {"confs/", "dosbox.conf", "names.txt"}},
      {"vorn --columns ", {"auto"}},
      {"vorn --dosbox-conf d", {"dosbox.conf"}},
      {"vorn --report ", {"confs/", "dosbox.conf", "names.txt"}},
      {"vorn --report=n", {"names.txt"}},
      {"vorn /A35 D", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered(c.line, tree.root()), c.offered) << c.line;
}

// The pane's text without the blanks that end its rows and its last rows.
std::string Shown(const PaneContents& pane) {
  std::string shown;
  std::istringstream rows(pane.All());
  for (std::string row; std::getline(rows, row);) {
    row.erase(row.find_last_not_of(' ') + 1);
    shown += row + "\n";
  }
  shown.erase(shown.find_last_not_of('\n') + 1);
  return shown;
}

TEST(CompletionTest, TabCompletesInAnInteractiveShell) {
  TempTree tree;
  tree.WriteFile("names.txt", "");
  TmuxSession session(80, 10,
                      "cd " + ShellQuote(tree.root()) +
                          " && PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i");
  // Each key goes to readline at its prompt once the one before has been
  // taken: keys typed while the shell is busy would be echoed by the
  // terminal itself, out of place, and a Tab would come before the
  // completion is loaded.
  const auto shows = [&session](const std::string& text) {
    return session.WaitFor([&text](const PaneContents& pane) { return Shown(pane) == text; });
  };
  ASSERT_TRUE(shows("$")) << session.Capture().All();
  session.SendKeys("source " + ShellQuote(kCompletion) + " && clear && echo loaded");
  session.SendKeys("Enter");
  ASSERT_TRUE(shows("loaded\n$")) << session.Capture().All();
  session.SendKeys("clear");
  session.SendKeys("Enter");
  ASSERT_TRUE(shows("$")) << session.Capture().All();
  // (A word that send-keys would take for a flag of its own starts with a
  // blank.)
  session.SendKeys("vorn --check-a");
  ASSERT_TRUE(shows("$ vorn --check-a")) << session.Capture().All();
  session.SendKeys("Tab");
  ASSERT_TRUE(shows("$ vorn --check-areas")) << session.Capture().All();
  session.SendKeys("/g");
  session.SendKeys("Tab");
  ASSERT_TRUE(shows("$ vorn --check-areas /G")) << session.Capture().All();
  session.SendKeys(" --area-names file:na");
  session.SendKeys("Tab");
  EXPECT_TRUE(session.WaitFor([](const PaneContents& pane) {
    return pane.Row(1).rfind("$ vorn --check-areas /G --area-names file:names.txt ", 0) == 0;
  })) << session.Capture().All();
}

}  // namespace
}  // namespace vorn::testing
