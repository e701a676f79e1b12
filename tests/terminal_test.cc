// The screen in a real terminal: vorn runs in a tmux pane of 80 x 25, its
// windows are read back with their colours, keys are sent to it, and the
// terminal must be usable again after every run, also one ended by a signal.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "terminal_fixture.h"

namespace vorn::testing {
namespace {

// The first row that begins with `text`; 0 when none does.
int RowStarting(const PaneContents& pane, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (pane.Row(row).rfind(text, 0) == 0) return row;
  }
  return 0;
}

TEST_F(TerminalTest, MessageWindowShowsTheFailedCreationAndWaitsForItsKeys) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  PaneContents pane = tmux->Capture();
  ExpectMessageFrame(pane);
  EXPECT_EQ(pane.Text(12, 18, 45), Centred("failed.  The error received was:"));
  EXPECT_EQ(pane.Text(13, 18, 45), Centred("54 - No Create Attribute"));
  EXPECT_EQ(pane.Text(11, 27, 1), "T");  // 9 blanks before the text
  EXPECT_EQ(pane.At(11, 27).fg, kBlackFg);
  EXPECT_EQ(pane.At(11, 27).bg, kGreyBg);
  EXPECT_EQ(pane.Text(13, 29, 2), "54");  // 11 blanks before it
  // The focused Ok button: light grey on red, a white O.
  EXPECT_EQ(pane.Text(15, 37, 6), "  Ok  ");
  for (int column = 37; column <= 42; ++column) EXPECT_EQ(pane.At(15, column).bg, kRedBg);
  EXPECT_EQ(pane.At(15, 39).fg, kWhiteFg);
  EXPECT_EQ(pane.At(15, 40).fg, kGreyFg);
  // The text of the run above the window stays.
  EXPECT_NE(pane.Row(1).find("VORN"), std::string::npos);
  EXPECT_EQ(tmux->Display("#{cursor_flag}"), "0");

  // Esc and a plain letter, O among them, leave the window open.
  for (const char* key : {"Escape", "o", "O", "x"}) {
    PaneContents after = AfterKey(*tmux, key);
    EXPECT_TRUE(ShowsMessageWindow(after)) << key;
    EXPECT_FALSE(tree_.Exists("state/status")) << key;
  }

  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 2);
  PaneContents restored = tmux->Capture();
  EXPECT_FALSE(ShowsMessageWindow(restored));
  // The window's lines follow the run's text, up to the first area, and the
  // note on standard error; the rest of its place is blank again.
  const int area = RowStarting(restored, "AREA: GAMES");
  const int creation = RowStarting(restored, "The creation of FILECFG.PRO");
  ASSERT_GT(area, 0) << restored.All();
  EXPECT_GT(creation, area) << restored.All();
  EXPECT_EQ(restored.Row(creation + 2).substr(0, 24), "54 - No Create Attribute");
  for (int row = creation + 4; row <= 17; ++row) {
    EXPECT_EQ(restored.Text(row, 14, 54), std::string(54, ' ')) << row;
    EXPECT_EQ(restored.At(row, 20).bg, kBlackBg) << row;
  }
  EXPECT_NE(restored.Row(1).find("VORN"), std::string::npos);
  ExpectUsableTerminal(*tmux);
}

TEST_F(TerminalTest, MessageWindowClosesOnTab) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  tmux->SendKeys("Tab");
  EXPECT_EQ(Status(*tmux), 2);
  EXPECT_FALSE(ShowsMessageWindow(tmux->Capture()));
  ExpectUsableTerminal(*tmux);
}

TEST_F(TerminalTest, HaltWindowReportsTheFailedOpenAndMovesItsFocus) {
  tree_.MakeDirectory("bbs/FILECFG.PRO");
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsHaltWindow)) << tmux->Capture().All();
  PaneContents pane = tmux->Capture();
  // 11 x 64 at row 8, column 8, the report box from row 11, column 17.
  EXPECT_EQ(pane.At(8, 8).text, kFullBlock);
  EXPECT_EQ(pane.At(8, 71).text, kFullBlock);
  EXPECT_EQ(pane.At(18, 9).text, kHalfBlock);
  EXPECT_EQ(pane.At(18, 71).text, kFullBlock);
  EXPECT_EQ(pane.At(8, 8).fg, kRedFg);
  EXPECT_EQ(pane.At(8, 8).bg, kGreyBg);
  EXPECT_EQ(pane.At(19, 9).bg, kBlackBg);
  EXPECT_EQ(pane.Text(11, 17, 45), "Cause: FILECFG.PRO File could not be opened  ");
  EXPECT_EQ(pane.Text(12, 17, 45), "File : FILECFG.PRO" + std::string(27, ' '));
  EXPECT_EQ(pane.Text(13, 17, 45), "Error: 5 - Access Denied" + std::string(21, ' '));
  EXPECT_EQ(pane.Text(14, 17, 45), std::string(45, ' '));
  EXPECT_EQ(pane.Text(16, 22, 36), "  Continue       Halt       System  ");
  EXPECT_EQ(ButtonBackgrounds(pane), (std::vector<int>{kRedBg, kBlueBg, kBlueBg}));
  EXPECT_EQ(pane.At(16, 24).fg, kWhiteFg);

  // Each alone: Esc with a letter right after it would be Alt+letter.
  for (const char* key : {"Escape", "h"}) {
    EXPECT_EQ(ButtonBackgrounds(AfterKey(*tmux, key)),
              (std::vector<int>{kRedBg, kBlueBg, kBlueBg}));
  }
  tmux->SendKeys("Tab");
  EXPECT_TRUE(tmux->WaitFor([](const PaneContents& p) {
    return ButtonBackgrounds(p) == std::vector<int>{kBlueBg, kRedBg, kBlueBg};
  }));
  tmux->SendKeys("BTab");
  EXPECT_TRUE(tmux->WaitFor([](const PaneContents& p) {
    return ButtonBackgrounds(p) == std::vector<int>{kRedBg, kBlueBg, kBlueBg};
  }));
  tmux->SendKeys("Left");
  EXPECT_TRUE(tmux->WaitFor([](const PaneContents& p) {
    return ButtonBackgrounds(p) == std::vector<int>{kBlueBg, kBlueBg, kRedBg};
  }));
  tmux->SendKeys("Right");
  tmux->SendKeys("Right");
  EXPECT_TRUE(tmux->WaitFor([](const PaneContents& p) {
    return ButtonBackgrounds(p) == std::vector<int>{kBlueBg, kRedBg, kBlueBg};
  }));
  EXPECT_FALSE(tree_.Exists("state/status"));

  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 5);
  PaneContents restored = tmux->Capture();
  EXPECT_FALSE(ShowsHaltWindow(restored));
  // The report follows the run's text, up to the first area, on standard
  // error; the rest of the window's place is blank again.
  const int area = RowStarting(restored, "AREA: GAMES");
  const int halted = RowStarting(restored, "Application Halted By STOP Command");
  ASSERT_GT(area, 0) << restored.All();
  EXPECT_EQ(halted, area + 1) << restored.All();
  EXPECT_EQ(restored.Row(halted + 3).substr(0, 24), "Error: 5 - Access Denied");
  for (int row = halted + 5; row <= 19; ++row) {
    EXPECT_EQ(restored.Text(row, 8, 65), std::string(65, ' '));
  }
  ExpectUsableTerminal(*tmux);
}

TEST_F(TerminalTest, HaltWindowSystemButtonComesBack) {
  tree_.MakeDirectory("bbs/FILECFG.PRO");
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsHaltWindow)) << tmux->Capture().All();
  tmux->SendKeys("M-s");
  auto shows_system = [](const PaneContents& p) {
    return p.All().find("System Information") != std::string::npos;
  };
  ASSERT_TRUE(tmux->WaitFor(shows_system)) << tmux->Capture().All();
  PaneContents pane = tmux->Capture();
  // The host's name as uname(1) gives it.
  FILE* uname = popen("uname -s", "r");
  ASSERT_NE(uname, nullptr);
  char system_name[64] = "";
  ASSERT_NE(fgets(system_name, sizeof system_name, uname), nullptr);
  pclose(uname);
  std::string system(system_name, strcspn(system_name, "\n"));
  EXPECT_NE(pane.All().find("Operating system: " + system), std::string::npos) << pane.All();
  EXPECT_NE(pane.All().find("80 columns by 25 rows"), std::string::npos);

  tmux->SendKeys("Enter");
  ASSERT_TRUE(tmux->WaitFor([&](const PaneContents& p) { return !shows_system(p); }));
  pane = tmux->Capture();
  EXPECT_TRUE(ShowsHaltWindow(pane));
  EXPECT_EQ(ButtonBackgrounds(pane), (std::vector<int>{kBlueBg, kBlueBg, kRedBg}));
  EXPECT_FALSE(tree_.Exists("state/status"));

  // Tab from System goes round to Continue.
  tmux->SendKeys("Tab");
  EXPECT_TRUE(tmux->WaitFor([](const PaneContents& p) {
    return ButtonBackgrounds(p) == std::vector<int>{kRedBg, kBlueBg, kBlueBg};
  }));
  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 5);
  EXPECT_FALSE(ShowsHaltWindow(tmux->Capture()));
  ExpectUsableTerminal(*tmux);
}

// Ctrl+C ends the run from inside the window: the window goes as its own
// close would, and its lines follow the run's text (and the note) on the
// rows below what the screen showed.
TEST_F(TerminalTest, CtrlCInAWindowEndsTheRunWith130) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  tmux->SendKeys("C-c");
  EXPECT_EQ(Status(*tmux), 130);
  ExpectUsableTerminal(*tmux);
  PaneContents pane = tmux->Capture();
  EXPECT_EQ(pane.All().find(kFullBlock), std::string::npos) << pane.All();
  const int creation = RowStarting(pane, "The creation of FILECFG.PRO");
  EXPECT_GT(creation, RowStarting(pane, "AREA: GAMES")) << pane.All();
  EXPECT_EQ(pane.Row(creation + 3).substr(0, 5), "AFTER") << pane.All();
}

// Ctrl+Z while a window waits: the shell gets its terminal back as it was,
// and after fg the whole screen is drawn again, the window on it.
TEST_F(TerminalTest, WindowIsDrawnAgainAfterCtrlZAndFg) {
  std::string go = ShellQuote(tree_.Path("state/go"));
  std::unique_ptr<TmuxSession> tmux =
      Start(PaneRun{}, "stty -a > " + ShellQuote(tree_.Path("state/stopped")) +
                           "; printf '\\033[2J\\033[HSTOPPED'; while [ ! -e " + go +
                           " ]; do sleep 0.05; done");
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  tmux->SendKeys("C-z");
  ASSERT_TRUE(tmux->WaitFor([](const PaneContents& pane) {
    return pane.Row(1).substr(0, 7) == "STOPPED";
  })) << tmux->Capture().All();
  std::string stty = tree_.ReadFile("state/stopped");
  for (const char* mode : {"echo", "icanon", "isig", "icrnl", "ixon"}) {
    EXPECT_TRUE(std::regex_search(stty, std::regex(std::string("(^|\\s)") + mode + "(\\s|$)")))
        << mode << " in " << stty;
  }
  EXPECT_FALSE(ShowsMessageWindow(tmux->Capture()));

  tree_.WriteFile("state/go", "");
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  PaneContents pane = tmux->Capture();
  ExpectMessageFrame(pane);
  EXPECT_EQ(pane.Text(1, 1, 4), "VORN") << pane.All();
  EXPECT_EQ(pane.All().find("STOPPED"), std::string::npos) << pane.All();
  // The window still takes its keys.
  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 2);
  ExpectUsableTerminal(*tmux);
}

class TerminalSignalTest : public TerminalTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalSignalTest, KillWhileAWindowWaitsRestoresTheTerminal) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  pid_t pid = tmux->Program();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam()), 0);
  EXPECT_EQ(Status(*tmux), 128 + GetParam());
  ExpectUsableTerminal(*tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT));

// A signal ends the run as the window's own close would: the cells under the
// window come back before the terminal is given back.
TEST_F(TerminalTest, SignalDuringAWindowRemovesTheWindow) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  pid_t pid = tmux->Program();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(Status(*tmux), 128 + SIGTERM);
  PaneContents pane = tmux->Capture();
  EXPECT_FALSE(ShowsMessageWindow(pane)) << pane.All();
  EXPECT_NE(pane.Row(1).find("VORN"), std::string::npos);
  for (int row = 9; row <= 18; ++row) {
    for (int column = 14; column <= 67; ++column) {
      EXPECT_NE(pane.At(row, column).text, kFullBlock) << row << "," << column;
      EXPECT_NE(pane.At(row, column).bg, kGreyBg) << row << "," << column;
    }
  }
  ExpectUsableTerminal(*tmux);
}

}  // namespace
}  // namespace vorn::testing
