// The report of every directory (--report), as a process on real files:
// its lines for a small CD, runs appended one after another, and what a run
// ended early leaves of it. Also the DOS way of asking for the help, and -V.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "control/help_text.h"
#include "control/run_main.h"
#include "doubles/disc_images.h"
#include "doubles/report_rows.h"
#include "process_support.h"

namespace vorn::testing {
namespace {

const std::vector<std::string> kArgs = {"/A35", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> DirectoryLines(const std::string& report) {
  std::vector<std::string> lines;
  for (const std::string& line : LinesOf(report)) {
    if (line.rfind('#', 0) != 0) lines.push_back(line);
  }
  return lines;
}

// What must hold of any report however its runs ended: whole lines, each a
// header or end line, or a directory's nine columns.
void ExpectWholeLines(const std::string& report) {
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), '\n');
  for (const std::string& line : LinesOf(report)) {
    std::vector<std::string> fields = FieldsOf(line);
    if (fields[0] == "#run" || fields[0] == "#end") {
      EXPECT_EQ(fields.size(), 4u) << line;
    } else if (fields[0] == "#columns") {
      EXPECT_EQ(fields.size(), ReportColumns().size() + 1) << line;
    } else {
      EXPECT_EQ(fields.size(), ReportColumns().size()) << line;
      EXPECT_EQ(fields[0].find_first_not_of("0123456789"), std::string::npos) << line;
    }
  }
}

// A CD of three directories on D: (cd/): GAMES with a list of four entries
// (one file absent, one without a description), NOLIST without a list, and
// UTILS; and a BBS on C: (bbs/).
class ReportTest : public ::testing::Test {
 protected:
  ReportTest() {
    tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"DOOM.ZIP      Doom", "GONE.ZIP      absent",
                                                "NODESC.ZIP", "QUAKE.ZIP     Quake"}));
    for (const char* name : {"DOOM.ZIP", "NODESC.ZIP", "QUAKE.ZIP"}) {
      tree_.MakeFile(std::string("cd/GAMES/") + name, 100, 1996, 6, 1);
    }
    tree_.MakeFile("cd/NOLIST/README.TXT", 10, 1996, 6, 1);
    tree_.WriteFile("cd/UTILS/FILES.BBS", CrLf({"TOOL.EXE      A tool"}));
    tree_.MakeFile("cd/UTILS/TOOL.EXE", 512, 2003, 7, 4);
    tree_.WriteFile("bbs/FILECFG.PRO", "");
    tree_.MakeDirectory("bbs/CDLIST");
    options_.cwd = tree_.Path("bbs");
    options_.env["VORN_DRIVE_D"] = tree_.Path("cd");
    options_.env["VORN_DRIVE_C"] = tree_.Path("bbs");
  }

  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.end(), kArgs.begin(), kArgs.end());
    return RunVorn(args, options_);
  }

  TempTree tree_;
  RunOptions options_;
};

TEST_F(ReportTest, ALineForEveryDirectoryOfTheRun) {
  ProcessResult result = Run({"--report", "runs.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string report = tree_.ReadFile("bbs/runs.txt");
  ExpectWholeLines(report);
  std::vector<std::string> lines = LinesOf(report);
  ASSERT_EQ(lines.size(), 6u) << report;
  std::vector<std::string> run = FieldsOf(lines[0]);
  EXPECT_EQ(run[0], "#run");
  EXPECT_NE(run[2].find("--report runs.txt /A35 /G1 /PD: '/NC:\\CDLIST\\DISC'"), std::string::npos)
      << run[2];
  EXPECT_EQ(run[3], "D: on " + tree_.Path("cd"));
  EXPECT_EQ(lines[1], ReportColumnsLine());
  EXPECT_EQ(lines[2], ReportRow({{"number", "0"},
                                 {"directory", "D:\\GAMES\\"},
                                 {"outcome", "made"},
                                 {"area", "GAMES"},
                                 {"list file", "C:\\CDLIST\\DISC0.BBS"},
                                 {"entries", "2"},
                                 {"not found", "1"},
                                 {"names not found", "GONE.ZIP"},
                                 {"left out", "1 entry without a description"}}));
  EXPECT_EQ(lines[3], ReportRow({{"number", "1"},
                                 {"directory", "D:\\NOLIST\\"},
                                 {"outcome", "no list"},
                                 {"entries", "0"},
                                 {"not found", "0"},
                                 {"left out", "no FILES.BBS that could be read"}}));
  EXPECT_EQ(lines[4], ReportRow({{"number", "2"},
                                 {"directory", "D:\\UTILS\\"},
                                 {"outcome", "made"},
                                 {"area", "UTILS"},
                                 {"list file", "C:\\CDLIST\\DISC2.BBS"},
                                 {"entries", "1"},
                                 {"not found", "0"}}));
  EXPECT_EQ(lines[5],
            "#end\t0\tcompleted\t2 areas made, 3 entries written; 1 listed file not found, 1 entry "
            "without a description and 1 directory without a list; --describe keeps the entries "
            "without a description whose files are there, described from DESCRIPT.ION, "
            "FILE_ID.DIZ or DESC.SDI where they can be");
  // The summary says where it is, even on a log.
  EXPECT_NE(result.err.find("the report of every directory is in " + tree_.Path("bbs/runs.txt")),
            std::string::npos)
      << result.err;
}

TEST_F(ReportTest, AppendedRunsStayApart) {
  ASSERT_EQ(Run({"--report", "runs.txt"}).status, 0);
  ProcessResult again = Run({"--allow-reimport", "--report=" + tree_.Path("bbs/runs.txt")});
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string report = tree_.ReadFile("bbs/runs.txt");
  ExpectWholeLines(report);
  std::vector<std::string> heads;
  for (const std::string& line : LinesOf(report)) heads.push_back(FieldsOf(line)[0]);
  EXPECT_EQ(heads, (std::vector<std::string>{"#run", "#columns", "0", "1", "2", "#end", "#run",
                                             "#columns", "0", "1", "2", "#end"}));
  // The second run found the lists written and went after their lines.
  std::vector<std::string> second = DirectoryLines(report);
  EXPECT_EQ(FieldsOf(second[3])[ReportColumn("outcome")], "appended");
  EXPECT_EQ(FieldsOf(second[5])[ReportColumn("outcome")], "appended");
}

TEST_F(ReportTest, OnStandardOutputTheReportIsAllThereIs) {
  ProcessResult result = Run({"--report", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectWholeLines(result.out);
  EXPECT_EQ(result.out.rfind("#run\t", 0), 0u) << result.out;
  EXPECT_EQ(DirectoryLines(result.out).size(), 3u);
  EXPECT_EQ(result.out.find("Done!!!"), std::string::npos);
  EXPECT_NE(result.err.find("the report of every directory went to standard output"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(tree_.Exists("bbs/CDLIST/DISC0.BBS"));
}

TEST_F(ReportTest, AReportThatCannotBeOpenedStopsTheRunFirst) {
  struct Case {
    std::string path;
    int status;
  } cases[] = {
      {"missing/runs.txt", 3}, {"CDLIST", 5},  // a directory
  };
  for (const Case& c : cases) {
    ProcessResult result = Run({"--report", c.path});
    EXPECT_EQ(result.status, c.status) << c.path << ": " << result.err;
    EXPECT_NE(result.err.find("the report " + c.path + " cannot be opened"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << c.path;
    EXPECT_EQ(tree_.ReadFile("bbs/FILECFG.PRO"), "") << c.path;
  }
}

TEST_F(ReportTest, ARunThatImportsNothingSaysSoAtItsEnd) {
  // A DOSBox configuration that cannot be read: the drives are not mapped.
  ProcessResult result = Run({"--report", "runs.txt", "--dosbox-conf", "missing.conf"});
  ASSERT_EQ(result.status, 1) << result.err;
  const std::string report = tree_.ReadFile("bbs/runs.txt");
  ExpectWholeLines(report);
  std::vector<std::string> lines = LinesOf(report);
  ASSERT_EQ(lines.size(), 3u) << report;
  EXPECT_EQ(lines[2], "#end\t1\tnothing imported\t-");
  // And one whose command line lacks a switch.
  ProcessResult usage = RunVorn({"--report", "runs.txt", "/A1"}, options_);
  ASSERT_EQ(usage.status, 1) << usage.err;
  lines = LinesOf(tree_.ReadFile("bbs/runs.txt"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "#end\t1\tnothing imported\t-");
}

TEST_F(ReportTest, ARunEndedByAHaltWindowLeavesAWholeReport) {
  // The third directory's list file cannot be made: a directory stands in
  // its place, and without a screen the halt window ends the run.
  tree_.MakeDirectory("bbs/CDLIST/DISC2.BBS");
  ProcessResult result = Run({"--report", "runs.txt"});
  ASSERT_EQ(result.status, 5) << result.err;
  const std::string report = tree_.ReadFile("bbs/runs.txt");
  ExpectWholeLines(report);
  std::vector<std::string> lines = LinesOf(report);
  ASSERT_EQ(lines.size(), 5u) << report;
  EXPECT_EQ(DirectoryLines(report).size(), 2u);
  std::vector<std::string> end = FieldsOf(lines[4]);
  EXPECT_EQ(end[0], "#end");
  EXPECT_EQ(end[1], "5");
  EXPECT_EQ(end[2], "ended early in directory 2 D:\\UTILS\\");
}

TEST(AskingForHelpTest, SlashQuestionMarkAloneAndDashV) {
  ProcessResult help = RunVorn({"/?"}, RunOptions());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, HelpText());
  // Among switches it is no switch: refused, after the banner.
  ProcessResult among = RunVorn({"/?", "/A1"}, RunOptions());
  EXPECT_EQ(among.status, 1);
  EXPECT_EQ(among.out, BannerText());
  EXPECT_NE(among.err.find("/? shows the help only when it is the whole command line"),
            std::string::npos)
      << among.err;
  ProcessResult version = RunVorn({"-V"}, RunOptions());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, VersionText());
}

// A disc shown by fuseiso, with its Rock Ridge and Joliet names: the drive
// is named in a note before the run, and the run goes on.
TEST_F(ReportTest, ADriveOnAFuseisoMountGetsANote) {
  REQUIRE_GENISOIMAGE();
  tree_.WriteFile("disc/GAMES/FILES.BBS", CrLf({"DOOM.ZIP      Doom"}));
  tree_.MakeFile("disc/GAMES/DOOM.ZIP", 100, 1996, 6, 1);
  ASSERT_TRUE(MakeIsoImage(tree_.Path("disc"), tree_.Path("disc.iso"), "-r -J"));
  tree_.MakeDirectory("mnt");
  if (std::string why = MountWithFuseiso(tree_.Path("disc.iso"), tree_.Path("mnt")); !why.empty()) {
    GTEST_SKIP() << why;
  }
  options_.env["VORN_DRIVE_D"] = tree_.Path("mnt");
  ProcessResult result = Run({"--no-read-ahead"});
  EXPECT_TRUE(UnmountFuse(tree_.Path("mnt")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(
      result.err.find("vorn: drive D: (" + tree_.Path("mnt") + ") is on the fuse.fuseiso mount"),
      std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("name the image file as the drive"), std::string::npos);
  EXPECT_EQ(result.err.find("norock"), std::string::npos) << result.err;
  // A disc image named as the drive is read as DOS reads it: no note.
  options_.env["VORN_DRIVE_D"] = tree_.Path("disc.iso");
  ProcessResult image = Run({"--allow-reimport"});
  EXPECT_EQ(image.status, 0) << image.err;
  EXPECT_EQ(image.err.find("fuseiso"), std::string::npos) << image.err;
}

// A CD whose middle directory is slow to read, so that a run is surely in
// the middle of it when the signal comes.
class KilledReportTest : public ::testing::TestWithParam<int> {};

std::string SignalName(const ::testing::TestParamInfo<int>& info) {
  return sigabbrev_np(info.param);
}

std::string Sig(int signal_number) { return std::string("SIG") + sigabbrev_np(signal_number); }

TEST_P(KilledReportTest, LeavesWholeLinesOnly) {
  const int signal_number = GetParam();
  TempTree tree;
  tree.WriteFile("cd/A/FILES.BBS", CrLf({"A.ZIP         a"}));
  tree.MakeFile("cd/A/A.ZIP", 1, 1996, 1, 1);
  std::vector<std::string> big;
  for (int i = 0; i < 400; ++i) {
    std::string name = "F" + std::to_string(i) + ".ZIP";
    big.push_back(name + std::string(14 - name.size(), ' ') + "entry " + std::to_string(i));
    tree.MakeFile("cd/BIG/" + name, 10, 1996, 1, 1);
  }
  tree.WriteFile("cd/BIG/FILES.BBS", CrLf(big));
  tree.WriteFile("cd/C/FILES.BBS", CrLf({"C.ZIP         c"}));
  // A report that an earlier run killed outright left with half a line.
  tree.WriteFile("bbs/runs.txt", "#run\tearlier\t-\t-\n0\tD:\\X\\\tma");
  RunOptions options;
  tree.WriteFile("bbs/FILECFG.PRO", "");
  tree.MakeDirectory("bbs/CDLIST");
  options.cwd = tree.Path("bbs");
  options.env["VORN_DRIVE_D"] = tree.Path("cd");
  options.env["VORN_DRIVE_C"] = tree.Path("bbs");
  PreloadFaultShim(&options);
  options.env["VORN_FAULT_DELAY_US"] = "5000";
  options.env["VORN_FAULT_PATH"] = tree.Path("cd/BIG");

  std::vector<std::string> args = {"--no-read-ahead", "--report", "runs.txt"};
  args.insert(args.end(), kArgs.begin(), kArgs.end());
  StartedRun run = StartVorn(args, options);
  // Until the first directory's line is there: the run is in BIG then.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (tree.ReadFile("bbs/runs.txt").find("\n0\tD:\\A\\") == std::string::npos &&
         std::chrono::steady_clock::now() < give_up) {
    timespec pause = {0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
  timespec into = {0, 100'000'000};
  nanosleep(&into, nullptr);
  kill(run.pid, signal_number);
  ProcessResult result = WaitVorn(run);
  ASSERT_EQ(result.status, 128 + signal_number) << result.err;

  const std::string report = tree.ReadFile("bbs/runs.txt");
  ExpectWholeLines(report);
  std::vector<std::string> lines = LinesOf(report);
  ASSERT_GE(lines.size(), 4u) << report;
  EXPECT_EQ(lines[0], "#run\tearlier\t-\t-");  // its half line cut off
  EXPECT_EQ(FieldsOf(lines[1])[0], "#run");
  EXPECT_EQ(DirectoryLines(report).size(), 1u) << report;
  if (signal_number == SIGKILL) {
    EXPECT_EQ(FieldsOf(lines.back())[0], "0");
  } else {
    EXPECT_EQ(lines.back(), "#end\t" + std::to_string(128 + signal_number) + "\tended by " +
                                Sig(signal_number) + " in directory 1 D:\\BIG\\\t-");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledReportTest, ::testing::Values(SIGKILL, SIGTERM),
                         SignalName);

}  // namespace
}  // namespace vorn::testing
