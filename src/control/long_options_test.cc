/*
 * Checks how a command line is split into the program's own options and the DOS arguments, which
 * CommandTail joins again into one tail. The tests hand their words to SplitOf, which returns the
 * verdict, the parsed arguments and the message together. The tables pin the words that could go
 * either way, such as a file for --dosbox-conf or a switch. Where a split should succeed, ok is
 * asserted before its arguments are looked at.
 */
#include "control/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/switches.h"

namespace vorn {
namespace {

struct Split {
  bool ok = false;
  CommandLineArguments arguments;
  std::string problem;
};

// The program name takes argv[0], as main would have it. The pointers lead into `words`, so it
// must be complete before the loop, and they end with this function. No null pointer closes argv:
// the count alone bounds it.
Split SplitOf(std::vector<std::string> words) {
  words.insert(words.begin(), "vorn");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  Split split;
  split.ok =
      SplitArguments(static_cast<int>(argv.size()), argv.data(), &split.arguments, &split.problem);
  return split;
}

TEST(LongOptionsTest, OptionsTakeNoPartInTheTail) {
  Split split = SplitOf({"--dry-run", "/A35", "--quiet", "/G1", "--skip-imported", "/PD:", "--wait",
                         "/NC:\\X", "--no-read-ahead"});
  ASSERT_TRUE(split.ok) << split.problem;
  const LongOptions& options = split.arguments.options;
  EXPECT_TRUE(options.dry_run && options.quiet && options.skip_imported && options.wait &&
              options.no_read_ahead);
  EXPECT_FALSE(options.help || options.version);
  // Each DOS argument comes out with one space before it, in the order typed, however many options
  // stood in between.
  EXPECT_EQ(CommandTail(split.arguments.dos_arguments), " /A35 /G1 /PD: /NC:\\X");
}

TEST(LongOptionsTest, HelpVersionAndTheConfiguration) {
  struct Case {
    std::vector<std::string> words;
    bool help;
    bool version;
    std::string conf;
  };
  const Case cases[] = {
      {{"--help"}, true, false, ""},
      {{"-h"}, true, false, ""},
      {{"--version"}, false, true, ""},
      {{"-V"}, false, true, ""},
      {{"--dosbox-conf", "/etc/dosbox.conf", "/A1"}, false, false, "/etc/dosbox.conf"},
      {{"--dosbox-conf=my dosbox.conf"}, false, false, "my dosbox.conf"},
  };
  for (const Case& c : cases) {
    Split split = SplitOf(c.words);
    ASSERT_TRUE(split.ok) << c.words[0] << ": " << split.problem;
    EXPECT_EQ(split.arguments.options.help, c.help) << c.words[0];
    EXPECT_EQ(split.arguments.options.version, c.version) << c.words[0];
    // The form with = keeps everything behind the sign as one name, so the space in "my
    // dosbox.conf" survives.
    EXPECT_EQ(split.arguments.options.dosbox_conf, c.conf) << c.words[0];
  }
}

// --dosbox-conf takes the next word as its file unless there is none, it
// is an option, or it is a DOS switch: a "/" before each of its switch
// letters.
TEST(LongOptionsTest, TheDosboxConfigurationMayStandWithoutItsFile) {
  struct Case {
    std::vector<std::string> words;
    std::string conf;  // empty: DOSBox's own
    std::string tail;
  };
  const Case cases[] = {
      {{"--dosbox-conf"}, "", ""},
      {{"/A35", "--dosbox-conf"}, "", " /A35"},
      {{"--dosbox-conf", "--dry-run", "/A35"}, "", " /A35"},
      {{"--dosbox-conf", "-h"}, "", ""},
      {{"--dosbox-conf", "--", "/A35"}, "", " /A35"},
      {{"--dosbox-conf", "/A35", "/G1"}, "", " /A35 /G1"},
      {{"--dosbox-conf", "/a35/g1/pd:", "/NC:\\BBS"}, "", " /a35/g1/pd: /NC:\\BBS"},
      {{"--dosbox-conf", "/PD:\\", "/NC:\\BBS"}, "", " /PD:\\ /NC:\\BBS"},
      {{"--dosbox-conf", "/FFILES.BBS"}, "", " /FFILES.BBS"},
      // A "/" before each of its switch letters: switches, however odd.
      {{"--dosbox-conf", "/cd/a.conf"}, "", " /cd/a.conf"},
      {{"--dosbox-conf", "/cache/x.conf"}, "/cache/x.conf", ""},
      {{"--dosbox-conf", "dosbox.conf", "/A35"}, "dosbox.conf", " /A35"},
      {{"--dosbox-conf", "/home/sysop/dosbox.conf"}, "/home/sysop/dosbox.conf", ""},
      {{"--dosbox-conf", "/cfg/dosbox.conf"}, "/cfg/dosbox.conf", ""},
      {{"--dosbox-conf", "/"}, "/", ""},
      {{"--dosbox-conf", "/?"}, "/?", ""},
      {{"--dosbox-conf", "C:\\DOSBOX\\dosbox.conf"}, "C:\\DOSBOX\\dosbox.conf", ""},
      {{"--dosbox-conf=/A35"}, "/A35", ""},
  };
  for (const Case& c : cases) {
    Split split = SplitOf(c.words);
    ASSERT_TRUE(split.ok) << c.words[0] << ": " << split.problem;
    // Nearly every case opens with --dosbox-conf, so the second word tells them apart in a
    // failure. A case of one word falls back on the first.
    const std::string said = c.words.size() > 1 ? c.words[1] : c.words[0];
    EXPECT_EQ(split.arguments.options.dosbox_conf, c.conf) << said;
    // The file name is empty as well on a line without the option, such as --help above; the flag
    // records that the option came without a file. "--dosbox-conf=/A35" leaves it false, since
    // behind = even the look of a switch makes a file name.
    EXPECT_EQ(split.arguments.options.dosbox_conf_default, c.conf.empty()) << said;
    EXPECT_EQ(CommandTail(split.arguments.dos_arguments), c.tail) << said;
  }
}

TEST(LongOptionsTest, TheReportFileAndStandardOutput) {
  Split split = SplitOf({"--report", "-", "/A1"});
  ASSERT_TRUE(split.ok) << split.problem;
  EXPECT_EQ(split.arguments.options.report, "-");
  EXPECT_EQ(CommandTail(split.arguments.dos_arguments), " /A1");
  split = SplitOf({"--report=runs.txt"});
  ASSERT_TRUE(split.ok) << split.problem;
  EXPECT_EQ(split.arguments.options.report, "runs.txt");
  // Unlike --dosbox-conf, --report cannot stand without its value, so a line that ends with it is
  // refused.
  EXPECT_FALSE(SplitOf({"--report"}).ok);
}

TEST(LongOptionsTest, DosArgumentsStayAsTyped) {
  // A DOS argument that merely holds dashes, a single dash and anything after
  // "--" belong to the tail.
  Split split = SplitOf({"/N--X", "-", "-x", "--", "--help", "/A1"});
  ASSERT_TRUE(split.ok) << split.problem;
  EXPECT_FALSE(split.arguments.options.help);
  // The first "--" is dropped and what follows it is kept, so --help arrives here as a plain word.
  // "-x" stays too, although -h and -V are options.
  EXPECT_EQ(CommandTail(split.arguments.dos_arguments), " /N--X - -x --help /A1");
  EXPECT_EQ(CommandTail({}), "");
}

TEST(LongOptionsTest, UnknownOrIncompleteOptionsAreRefused) {
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {"--frobnicate"}, {"--report"}, {"--dosbox-conf="}, {"--dosbox-conf", ""}}) {
    Split split = SplitOf(words);
    EXPECT_FALSE(split.ok) << words[0];
    // The first seven characters show that the message names the option: "--frobnicate" is sought
    // as "--frobn", "--dosbox-conf=" as "--dosbo".
    EXPECT_NE(split.problem.find(words[0].substr(0, 7)), std::string::npos) << split.problem;
  }
}

}  // namespace
}  // namespace vorn
