// What a run writes where, in a real terminal: the report of a closed window
// kept on standard error, notes held until the terminal is given back, and
// the runs that leave the terminal alone because it cannot or may not show
// the screen.

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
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

// With standard output redirected there is no screen: the notes on the
// terminal come before the shell's text.
TEST_F(TerminalTest, NotesComeBeforeTheShellWithOutputRedirected) {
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

// Below the screen given back, the summary names the report.
TEST_F(TerminalTest, TheSummaryBelowTheScreenSaysWhereTheReportIs) {
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  std::unique_ptr<TmuxSession> tmux = Start(PaneRun{.options = "--report runs.txt"});
  EXPECT_EQ(Status(*tmux), 0);
  ASSERT_TRUE(tmux->WaitFor(
      [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
  std::string all = tmux->Capture().All();
  size_t done = all.find("Done!!!");
  size_t summary = all.find("vorn: 1 area made", done);
  size_t named = all.find("vorn: the report of every directory is in /", summary);
  ASSERT_NE(done, std::string::npos) << all;
  EXPECT_NE(summary, std::string::npos) << all;
  EXPECT_NE(named, std::string::npos) << all;
  EXPECT_LT(named, all.find("AFTER")) << all;
  EXPECT_NE(tree_.ReadFile("bbs/runs.txt").find("\n0\tD:\\GAMES\\\tmade\t"), std::string::npos);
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

// A run whose terminal cannot or may not show the screen: plain text,
// windows as text on standard error, answered at once.
struct AloneCase {
  const char* name;
  PaneRun run;  // "@" in its redirection: the state directory
  bool window;  // FILECFG.PRO cannot be made: the message window
  // Where the console texts and the window's lines are to be read.
  const char* console_in;  // "pane", or a file of the state directory
  const char* window_in;
};

void PrintTo(const AloneCase& c, std::ostream* os) { *os << c.name; }

class AloneTest : public TerminalTest, public ::testing::WithParamInterface<AloneCase> {};

std::string Replaced(std::string text, const std::string& with) {
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, with);
  }
  return text;
}

TEST_P(AloneTest, LeavesTheTerminalAsItWas) {
  const AloneCase& c = GetParam();
  if (!c.window) tree_.WriteFile("bbs/FILECFG.PRO", "");
  PaneRun run = c.run;
  run.redirect = Replaced(run.redirect, ShellQuote(tree_.Path("state")));
  std::unique_ptr<TmuxSession> tmux = StartRecorded(run);
  // Never stopped, never waiting: the run ends by itself.
  EXPECT_EQ(Status(*tmux), c.window ? 2 : 0);
  std::string bytes = RunBytes(*tmux);
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
  ExpectUsableTerminal(*tmux);
  PaneContents pane = tmux->Capture();
  EXPECT_EQ(pane.Row(1).substr(0, 6), "BEFORE") << pane.All();
  EXPECT_EQ(pane.All().find(kFullBlock), std::string::npos) << pane.All();
  auto text_in = [&](const std::string& where) {
    return where == "pane" ? pane.All() : tree_.ReadFile("state/" + where);
  };
  const std::string last = c.window ? "The creation of FILECFG.PRO" : "Done!!!";
  EXPECT_NE(text_in(c.console_in).find("VORN"), std::string::npos) << text_in(c.console_in);
  EXPECT_NE(text_in(c.window ? c.window_in : c.console_in).find(last), std::string::npos)
      << text_in(c.window_in);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AloneTest,
    ::testing::Values(
        AloneCase{"AllRedirected", {.redirect = "</dev/null >@/log 2>&1"}, false, "log", "log"},
        AloneCase{
            "AllRedirectedWindow", {.redirect = "</dev/null >@/log 2>&1"}, true, "log", "log"},
        AloneCase{"Background",
                  {.redirect = "</dev/null >@/log 2>&1", .background = true},
                  false,
                  "log",
                  "log"},
        AloneCase{"BackgroundWindow",
                  {.redirect = "</dev/null >@/log 2>&1", .background = true},
                  true,
                  "log",
                  "log"},
        AloneCase{"OutputRedirectedWindow", {.redirect = ">@/out"}, true, "out", "pane"},
        AloneCase{"DumbTerminal", {.env = "TERM=dumb"}, false, "pane", "pane"},
        AloneCase{"DumbTerminalWindow", {.env = "TERM=dumb"}, true, "pane", "pane"}),
    [](const ::testing::TestParamInfo<AloneCase>& param_info) {
      return std::string(param_info.param.name);
    });

// --quiet: not a byte on the terminal; what failed or was left out on
// standard error.
struct QuietCase {
  const char* name;
  bool window;    // FILECFG.PRO cannot be made
  bool left_out;  // a directory too deep for DOS
  int status;
  const char* expected;  // on standard error; nullptr: nothing at all
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietTest : public TerminalTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietTest, WritesOnlyWhatFailed) {
  const QuietCase& c = GetParam();
  if (!c.window) tree_.WriteFile("bbs/FILECFG.PRO", "");
  if (c.left_out) {
    std::string deep = "cd/D0";
    for (int i = 0; i < 5; ++i) deep += "/ABCDEFGH.IJK";
    tree_.MakeDirectory(deep);
  }
  PaneRun run;
  run.options = "--quiet";
  // Standard error on the terminal for a clean run: it must stay silent.
  if (c.expected) run.redirect = "2>" + ShellQuote(tree_.Path("state/err"));
  std::unique_ptr<TmuxSession> tmux = StartRecorded(run);
  EXPECT_EQ(Status(*tmux), c.status);
  EXPECT_EQ(RunBytes(*tmux), "");
  if (c.expected) {
    std::string err = tree_.ReadFile("state/err");
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    EXPECT_EQ(err.find("VORN - CD file importer"), std::string::npos) << err;
  }
  ExpectUsableTerminal(*tmux);
}

INSTANTIATE_TEST_SUITE_P(Runs, QuietTest,
                         ::testing::Values(QuietCase{"Clean", false, false, 0, nullptr},
                                           QuietCase{"Window", true, false, 2,
                                                     "The creation of FILECFG.PRO"},
                                           QuietCase{"LeftOut", false, true, 1,
                                                     "left out: 1 directory with a path over 63"}),
                         [](const ::testing::TestParamInfo<QuietCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace vorn::testing
