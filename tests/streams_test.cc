// The output streams and the signals of a run without a screen (cron, a
// pipe): vorn runs under sh in a session of its own, so it has no terminal,
// with standard output and standard error sent where each case needs them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "cd_and_bbs.h"
#include "datafiles/file_area_record.h"
#include "process_support.h"
#include "tmux_session.h"

namespace vorn::testing {
namespace {

// Runs `script` with sh -c in a new session without a terminal, the signals
// at their default actions as a login shell has them; returns its exit
// status.
int RunDetached(const std::string& script) {
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StreamsTest : public CdAndBbsTest {
 protected:
  // The command that runs vorn on the CD in cd/ with the BBS in bbs/,
  // started through `launcher` when one is given.
  std::string Vorn(const std::string& launcher = "") const {
    return "cd " + ShellQuote(tree_.Path("bbs")) +
           " && VORN_DRIVE_C=" + ShellQuote(tree_.Path("bbs")) +
           " VORN_DRIVE_D=" + ShellQuote(tree_.Path("cd")) + " " + launcher +
           ShellQuote(VORN_BINARY) + " /A10 /G1 /PD: '/NC:\\CDLIST\\DISC' </dev/null";
  }

  std::string Path(const std::string& relative) const { return ShellQuote(tree_.Path(relative)); }
};

// A cron log takes both streams: the banner and the progress come before the
// report of the failure that ended the run.
TEST_F(StreamsTest, LogOfBothStreamsKeepsTheirOrder) {
  tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"GAME.ZIP  A game"}));
  tree_.MakeDirectory("bbs/CDLIST/DISC0.BBS");  // the list file cannot be opened
  EXPECT_EQ(RunDetached(Vorn() + " >" + Path("log") + " 2>&1"), 5);
  std::string log = tree_.ReadFile("log");
  size_t banner = log.find("VORN");
  size_t area = log.find("AREA: GAMES");
  size_t report = log.find("Application Halted By STOP Command");
  ASSERT_NE(report, std::string::npos) << log;
  EXPECT_LT(banner, area) << log;
  EXPECT_LT(area, report) << log;
}

// A reader that stops early closes the pipe: the import still goes to its
// end with the status it has without the pipe, and says once that console
// output was lost.
TEST_F(StreamsTest, ClosedPipeOnStandardOutputLosesOnlyTheConsoleOutput) {
  constexpr int kAreas = 1500;  // far more console text than a pipe holds
  for (int i = 0; i < kAreas; ++i) tree_.WriteFile("cd/D" + std::to_string(i) + "/FILES.BBS", "");
  int status = RunDetached("(" + Vorn() + " 2>" + Path("err") + "; echo $? >" + Path("status") +
                           ") | head -c 100 >/dev/null");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::stoi(tree_.ReadFile("status")), 0);
  EXPECT_EQ(tree_.ReadFile("bbs/FILECFG.PRO").size(), kAreas * kFileAreaRecordSize);
  EXPECT_TRUE(tree_.Exists("bbs/CDLIST/DISC" + std::to_string(kAreas - 1) + ".BBS"));
  std::string err = tree_.ReadFile("err");
  size_t note = err.find("standard output");
  ASSERT_NE(note, std::string::npos) << err;
  EXPECT_EQ(err.find("standard output", note + 1), std::string::npos) << err;
}

// A file-size limit crossed in the middle of a record is a failed write that
// is undone, not a kill by SIGXFSZ: vorn is started with the signal's default
// action, as from a shell.
TEST_F(StreamsTest, FileSizeLimitEndsWithStatus5AndNoPartialRecord) {
  tree_.WriteFile("cd/A/FILES.BBS", "");
  tree_.WriteFile("cd/B/FILES.BBS", "");
  // Room for one record and a half.
  EXPECT_EQ(RunDetached(Vorn("prlimit --fsize=400 ") + " >/dev/null 2>" + Path("err")), 5);
  EXPECT_NE(tree_.ReadFile("err").find("Error: 5 - Access Denied"), std::string::npos)
      << tree_.ReadFile("err");
  EXPECT_EQ(tree_.ReadFile("bbs/FILECFG.PRO").size(), kFileAreaRecordSize);
}

}  // namespace
}  // namespace vorn::testing
