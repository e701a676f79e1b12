// What a run writes where while its screen is up, in a real terminal: the
// report of a closed window kept on standard error, standard output
// redirected to a file with the windows still on the terminal, and notes
// held until the terminal is given back.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "terminal_fixture.h"

namespace vorn::testing {
namespace {

// Once the halt window has closed, its report stays readable: on standard
// error, after the run's own text, once.
TEST_F(TerminalTest, HaltReportFollowsTheRunOnStandardError) {
  tree_.MakeDirectory("bbs/FILECFG.PRO");
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsHaltWindow)) << tmux->Capture().All();
  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 5);
  ExpectUsableTerminal(*tmux);
  std::string all = tmux->Capture().All();
  // FILECFG.PRO is checked before the first area: the banner is the run's text.
  size_t area = all.find("Turns the directories");
  size_t title = all.find("Application Halted By STOP Command");
  size_t error = all.find("Error: 5 - Access Denied");
  size_t after = all.find("AFTER");
  ASSERT_NE(title, std::string::npos) << all;
  EXPECT_LT(area, title) << all;
  EXPECT_LT(all.find("Cause: FILECFG.PRO File could not be opened"), error) << all;
  EXPECT_LT(error, after) << all;
  EXPECT_EQ(all.find("Application Halted", title + 1), std::string::npos) << all;
}

// Standard output redirected to a file holds the console texts while the
// window waits, and keeps them when a signal ends the run there.
TEST_F(TerminalTest, RedirectedOutputHoldsItsBytesThroughAWindowAndAKill) {
  RunOptions options;
  options.cwd = tree_.Path("bbs");
  options.env = {{"VORN_DRIVE_C", tree_.Path("bbs")}, {"VORN_DRIVE_D", tree_.Path("cd")}};
  ProcessResult plain = RunVorn({"/A10", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options);
  ASSERT_EQ(plain.status, 2) << plain.err;
  ASSERT_NE(plain.out.find("Turns the directories"), std::string::npos) << plain.out;

  std::unique_ptr<TmuxSession> tmux = Start("> " + ShellQuote(tree_.Path("state/out")));
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  EXPECT_EQ(tree_.ReadFile("state/out"), plain.out);
  pid_t pid = tmux->Program();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(Status(*tmux), 128 + SIGTERM);
  EXPECT_EQ(tree_.ReadFile("state/out"), plain.out);
  ExpectUsableTerminal(*tmux);
}

// With standard output redirected, standard error still shows on the
// screen's terminal: its notes wait until the terminal is back, and the
// shell's text comes after them instead of over them.
TEST_F(TerminalTest, NotesWaitForTheTerminalAlsoWithOutputRedirected) {
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  std::unique_ptr<TmuxSession> tmux = Start("> " + ShellQuote(tree_.Path("state/out")), "E:");
  // An unmapped /P drive: nothing to import, status 3.
  EXPECT_EQ(Status(*tmux), 3);
  ExpectUsableTerminal(*tmux);
  std::string all = tmux->Capture().All();
  size_t note = all.find("VORN_DRIVE_E");
  ASSERT_NE(note, std::string::npos) << all;
  EXPECT_LT(note, all.find("AFTER")) << all;
  EXPECT_EQ(all.find("VORN_DRIVE_E", note + 1), std::string::npos) << all;
}

TEST_F(TerminalTest, RedirectedOutputGetsTheConsoleBytesAndTheTerminalOnlyTheWindows) {
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  // The same run without any terminal, for the bytes it writes.
  RunOptions options;
  options.cwd = tree_.Path("bbs");
  options.env = {{"VORN_DRIVE_C", tree_.Path("bbs")}, {"VORN_DRIVE_D", tree_.Path("cd")}};
  ProcessResult plain = RunVorn({"/A10", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, options);
  ASSERT_EQ(plain.status, 0) << plain.err;
  tree_.WriteFile("bbs/FILECFG.PRO", "");

  std::unique_ptr<TmuxSession> tmux = Start("> " + ShellQuote(tree_.Path("state/out")));
  EXPECT_EQ(Status(*tmux), 0);
  EXPECT_EQ(tree_.ReadFile("state/out"), plain.out);
  PaneContents pane = tmux->Capture();
  // The cleared screen: nothing of the console texts.
  EXPECT_EQ(pane.All().find("VORN"), std::string::npos) << pane.All();
  EXPECT_EQ(pane.All().find("Done"), std::string::npos) << pane.All();
  ExpectUsableTerminal(*tmux);
}

TEST_F(TerminalTest, RedirectedOutputStillShowsTheWindowOnTheTerminal) {
  std::unique_ptr<TmuxSession> tmux = Start("> " + ShellQuote(tree_.Path("state/out")));
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  ExpectMessageFrame(tmux->Capture());
  tmux->SendKeys("Space");
  EXPECT_EQ(Status(*tmux), 2);
  PaneContents pane = tmux->Capture();
  EXPECT_FALSE(ShowsMessageWindow(pane));
  EXPECT_EQ(pane.All().find("VORN"), std::string::npos);
  EXPECT_NE(tree_.ReadFile("state/out").find("VORN"), std::string::npos);
  ExpectUsableTerminal(*tmux);
}

TEST_F(TerminalTest, NormalRunLeavesItsTextAndTheCursorAfterIt) {
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  std::unique_ptr<TmuxSession> tmux = Start();
  EXPECT_EQ(Status(*tmux), 0);
  PaneContents pane = tmux->Capture();
  EXPECT_EQ(pane.Text(1, 1, 4), "VORN");
  EXPECT_EQ(pane.At(1, 1).fg, kGreyFg);
  EXPECT_EQ(pane.At(1, 1).bg, kBlackBg);
  std::string all = pane.All();
  size_t done = all.find("Done!!!");
  ASSERT_NE(done, std::string::npos) << all;
  // Standard error is the terminal: the summary follows on the row after
  // "Done!!!", and the shell's word on the row after it.
  size_t summary = all.find("vorn: 1 area made, 1 entry written", done);
  EXPECT_EQ(summary, all.find('\n', done) + 1) << all;
  EXPECT_EQ(all.find("AFTER"), all.find('\n', summary) + 1) << all;
  ExpectUsableTerminal(*tmux);
}

// A note on standard error waits until the screen is given back, so it does
// not tear the screen, and is not lost.
TEST_F(TerminalTest, NotesOnStandardErrorComeAfterTheRun) {
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  // A list an earlier import wrote: appended to, with a note.
  tree_.WriteFile("bbs/CDLIST/DISC0.BBS", "OLD.ZIP  an earlier import\r\n");
  std::unique_ptr<TmuxSession> tmux = Start();
  EXPECT_EQ(Status(*tmux), 0);
  ASSERT_TRUE(tmux->WaitFor(
      [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
  std::string all = tmux->Capture().All();
  size_t done = all.find("Done!!!");
  size_t note = all.find("DISC0.BBS already held lines");
  ASSERT_NE(done, std::string::npos) << all;
  ASSERT_NE(note, std::string::npos) << all;
  EXPECT_LT(done, note) << all;
  EXPECT_EQ(all.find("DISC0.BBS already held lines", note + 1), std::string::npos) << all;
  EXPECT_EQ(all.find("vorn: "), all.find('\n', done) + 1) << all;
}

}  // namespace
}  // namespace vorn::testing
