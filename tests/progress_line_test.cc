// The progress line on standard error, in a real terminal: a run whose
// console texts go to a file shows how far it has come on one line of the
// terminal, names what a slow disc keeps it waiting for, and takes the line
// off at its end; the file holds the bytes a run without a terminal writes.
// A run in the shell's background shows nothing.

#include <gtest/gtest.h>

#include <string>

#include "terminal_fixture.h"

namespace vorn::testing {
namespace {

class ProgressLineTest : public TerminalTest {
 protected:
  ProgressLineTest() {
    // D:\SLOW\ lists a file whose every look-up waits, as on a slow medium.
    tree_.WriteFile("cd/SLOW/FILES.BBS", CrLf({"SLOWFILE.ZIP  found late"}));
    tree_.MakeFile("cd/SLOW/SLOWFILE.ZIP", 2000, 1996, 7, 2);
    tree_.WriteFile("bbs/FILECFG.PRO", "");
  }

  static std::string SlowDisc() {
    return std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + VORN_FAULT_SHIM +
           " VORN_FAULT_PATH=SLOWFILE VORN_FAULT_DELAY_US=2500000";
  }

  // The console bytes of the same run with no terminal at all, on a BBS of
  // its own.
  std::string OutputWithoutTerminal() {
    tree_.MakeDirectory("plain/CDLIST");
    tree_.WriteFile("plain/FILECFG.PRO", "");
    RunOptions options;
    options.cwd = tree_.Path("plain");
    options.env = {{"VORN_DRIVE_C", tree_.Path("plain")}, {"VORN_DRIVE_D", tree_.Path("cd")}};
    ProcessResult plain = RunVorn({"/A10", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options);
    EXPECT_EQ(plain.status, 0) << plain.err;
    return plain.out;
  }
};

bool ShowsProgress(const PaneContents& pane) {
  return pane.All().find(" directories, ") != std::string::npos;
}

TEST_F(ProgressLineTest, OutputToAFileShowsProgressOnTheTerminal) {
  std::unique_ptr<TmuxSession> tmux =
      Start(PaneRun{.env = SlowDisc(), .redirect = "> " + ShellQuote(tree_.Path("out.txt"))});
  ASSERT_TRUE(tmux->WaitFor([](const PaneContents& pane) {
    const std::string all = pane.All();
    return all.find("vorn: 1 of 2 directories, 1 area; waiting ") != std::string::npos &&
           all.find(" s for D:\\SLOW\\") != std::string::npos;
  })) << tmux->Capture().All();
  EXPECT_EQ(Status(*tmux), 0);
  // Taken off: the shell's next word stands where the line stood.
  ASSERT_TRUE(tmux->WaitFor(
      [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
  const PaneContents pane = tmux->Capture();
  EXPECT_FALSE(ShowsProgress(pane)) << pane.All();
  ExpectUsableTerminal(*tmux);
  EXPECT_EQ(tree_.ReadFile("out.txt"), OutputWithoutTerminal());
}

// Every call on the disc waits, its last closes too, so the run's end takes
// a while after the import: the painter keeps going until the output ends,
// and must not ask for the line once what the line reads is gone.
TEST_F(ProgressLineTest, ASlowEndLeavesNoProgressLineBehind) {
  const std::string slow_drive =
      std::string("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=") + VORN_FAULT_SHIM +
      " VORN_FAULT_PATH=" + ShellQuote(tree_.Path("cd")) + " VORN_FAULT_DELAY_US=200000";
  std::unique_ptr<TmuxSession> tmux =
      Start(PaneRun{.env = slow_drive, .redirect = "> " + ShellQuote(tree_.Path("out.txt"))});
  EXPECT_EQ(Status(*tmux), 0) << tmux->Capture().All();
  ASSERT_TRUE(tmux->WaitFor(
      [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
  const PaneContents pane = tmux->Capture();
  EXPECT_FALSE(ShowsProgress(pane)) << pane.All();
  EXPECT_EQ(tree_.ReadFile("out.txt"), OutputWithoutTerminal());
}

TEST_F(ProgressLineTest, ARunInTheBackgroundLeavesTheTerminalAlone) {
  // Every byte the pane was sent, not only what it shows at the end.
  std::unique_ptr<TmuxSession> tmux = StartRecorded(PaneRun{
      .env = SlowDisc(), .redirect = "> " + ShellQuote(tree_.Path("out.txt")), .background = true});
  const std::string bytes = RunBytes(*tmux);
  EXPECT_EQ(Status(*tmux), 0);
  EXPECT_EQ(bytes.find("directories"), std::string::npos) << bytes;
  EXPECT_EQ(tree_.ReadFile("out.txt"), OutputWithoutTerminal());
}

}  // namespace
}  // namespace vorn::testing
