// The screen in a real terminal: vorn runs in a tmux pane of 80 x 25, its
// windows are read back with their colours, keys are sent to it, and the
// terminal must be usable again after every run.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "process_support.h"
#include "tmux_session.h"

namespace vorn::testing {
namespace {

// SGR numbers of the DOS colours the windows use.
constexpr int kRedFg = 31;
constexpr int kBlackFg = 30;
constexpr int kGreyFg = 37;
constexpr int kWhiteFg = 97;
constexpr int kBlackBg = 40;
constexpr int kRedBg = 41;
constexpr int kBlueBg = 44;
constexpr int kGreyBg = 47;

const std::string kFullBlock = "\u2588";
const std::string kHalfBlock = "\u2584";

std::string Centred(const std::string& text) {
  size_t before = (46 - text.size()) / 2;
  return std::string(before, ' ') + text + std::string(45 - before - text.size(), ' ');
}

// A CD on D: with one directory and its list, the BBS on C: with the list
// directory CDLIST; FILECFG.PRO as each test makes it.
class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() {
    tree_.WriteFile("cd/GAMES/FILES.BBS", CrLf({"GAME.ZIP  A game"}));
    tree_.MakeFile("cd/GAMES/GAME.ZIP", 1000, 1995, 6, 1);
    tree_.MakeDirectory("bbs/CDLIST");
    tree_.MakeDirectory("state");
  }

  // vorn in the pane; then the shell notes its exit status and the
  // terminal's modes and writes a word, as the operator's shell would.
  std::unique_ptr<TmuxSession> Start(const std::string& redirect = "",
                                     const std::string& cd_drive = "D:") {
    std::string command =
        "cd " + ShellQuote(tree_.Path("bbs")) +
        " && env LANG=C.UTF-8 LC_ALL= VORN_DRIVE_C=" + ShellQuote(tree_.Path("bbs")) +
        " VORN_DRIVE_D=" + ShellQuote(tree_.Path("cd")) + " " + ShellQuote(VORN_BINARY) +
        " /A10 /G1 /P" + cd_drive + " /NC:\\\\CDLIST\\\\DISC " + redirect + "; echo $? > " +
        ShellQuote(tree_.Path("state/status.tmp")) + "; stty -a > " +
        ShellQuote(tree_.Path("state/stty")) + "; mv " +
        ShellQuote(tree_.Path("state/status.tmp")) + " " + ShellQuote(tree_.Path("state/status")) +
        "; printf AFTER; exec sleep 600";
    return std::make_unique<TmuxSession>(80, 25, command);
  }

  // The exit status, once the run has ended.
  int Status(TmuxSession& tmux) {
    EXPECT_TRUE(tmux.WaitFor([&](const PaneContents&) { return tree_.Exists("state/status"); }));
    if (!tree_.Exists("state/status")) return -1;
    return std::stoi(tree_.ReadFile("state/status"));
  }

  // Echo on, lines and signals as usual, cursor shown, colours reset.
  void ExpectUsableTerminal(TmuxSession& tmux) {
    std::string stty = tree_.ReadFile("state/stty");
    for (const char* mode : {"echo", "icanon", "isig", "icrnl", "ixon"}) {
      EXPECT_TRUE(std::regex_search(stty, std::regex(std::string("(^|\\s)") + mode + "(\\s|$)")))
          << mode << " in " << stty;
    }
    EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
    ASSERT_TRUE(tmux.WaitFor(
        [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
    PaneContents pane = tmux.Capture();
    int row = std::stoi(tmux.Display("#{cursor_y}")) + 1;
    int column = std::stoi(tmux.Display("#{cursor_x}")) + 1;
    ASSERT_GE(column, 6) << pane.All();
    EXPECT_EQ(pane.Text(row, column - 5, 5), "AFTER");
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(pane.At(row, column - i).fg, 39);
      EXPECT_EQ(pane.At(row, column - i).bg, 49);
    }
  }

  // The message window's frame on 80 x 25: rows 9 to 17, columns 14 to 66.
  static void ExpectMessageFrame(const PaneContents& pane) {
    for (int column = 14; column <= 66; ++column) {
      const PaneCell& top = pane.At(9, column);
      const PaneCell& bottom = pane.At(17, column);
      bool corner = column == 14 || column == 66;
      EXPECT_EQ(top.text, kFullBlock) << column;
      EXPECT_EQ(bottom.text, corner ? kFullBlock : kHalfBlock) << column;
      EXPECT_EQ(top.fg, kRedFg);
      EXPECT_EQ(top.bg, kGreyBg);
      EXPECT_EQ(bottom.fg, kRedFg);
      EXPECT_EQ(bottom.bg, kGreyBg);
    }
    for (int row = 10; row <= 16; ++row) {
      EXPECT_EQ(pane.At(row, 14).text, kFullBlock) << row;
      EXPECT_EQ(pane.At(row, 66).text, kFullBlock) << row;
      EXPECT_EQ(pane.At(row, 14).fg, kRedFg);
      EXPECT_EQ(pane.At(row, 66).bg, kGreyBg);
      for (int column = 15; column <= 65; ++column) {
        if (row == 15 && column >= 37 && column <= 42) continue;  // the button
        EXPECT_EQ(pane.At(row, column).bg, kGreyBg) << row << "," << column;
      }
    }
    // The shadow: the row below and the column to the right, black; the
    // screen beyond it untouched.
    for (int column = 15; column <= 67; ++column) EXPECT_EQ(pane.At(18, column).bg, kBlackBg);
    for (int row = 10; row <= 17; ++row) EXPECT_EQ(pane.At(row, 67).bg, kBlackBg);
  }

  static bool ShowsMessageWindow(const PaneContents& pane) {
    return pane.Text(11, 18, 45) == Centred("The creation of FILECFG.PRO");
  }

  static bool ShowsHaltWindow(const PaneContents& pane) {
    return pane.Text(9, 23, 34) == "Application Halted By STOP Command";
  }

  // Row 16 of the halt window on 80 x 25: which button is red.
  static std::vector<int> ButtonBackgrounds(const PaneContents& pane) {
    return {pane.At(16, 22).bg, pane.At(16, 37).bg, pane.At(16, 48).bg};
  }

  // Waits a moment in which a wrong reaction would show, then reads.
  static PaneContents Settled(TmuxSession& tmux) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return tmux.Capture();
  }

  TempTree tree_;
};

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
    tmux->SendKeys(key);
    PaneContents after = Settled(*tmux);
    EXPECT_TRUE(ShowsMessageWindow(after)) << key;
    EXPECT_FALSE(tree_.Exists("state/status")) << key;
  }

  tmux->SendKeys("Enter");
  EXPECT_EQ(Status(*tmux), 2);
  PaneContents restored = tmux->Capture();
  EXPECT_FALSE(ShowsMessageWindow(restored));
  // The window's lines follow the run's text, the banner, on standard error
  // (rows 4 to 6); the rest of its place is blank again.
  EXPECT_EQ(restored.Row(4).substr(0, 27), "The creation of FILECFG.PRO");
  EXPECT_EQ(restored.Row(6).substr(0, 24), "54 - No Create Attribute");
  for (int row = 10; row <= 17; ++row) {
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
    tmux->SendKeys(key);
    EXPECT_EQ(ButtonBackgrounds(Settled(*tmux)), (std::vector<int>{kRedBg, kBlueBg, kBlueBg}));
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
  // The report follows the run's text, the banner, on standard error (rows 4
  // to 7); the rest of the window's place is blank again.
  EXPECT_EQ(restored.Row(4).substr(0, 34), "Application Halted By STOP Command");
  EXPECT_EQ(restored.Row(7).substr(0, 24), "Error: 5 - Access Denied");
  for (int row = 11; row <= 19; ++row) EXPECT_EQ(restored.Text(row, 8, 65), std::string(65, ' '));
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
  EXPECT_NE(pane.All().find("Operating system: Linux"), std::string::npos);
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

TEST_F(TerminalTest, CtrlCInAWindowEndsTheRunWith130) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  tmux->SendKeys("C-c");
  EXPECT_EQ(Status(*tmux), 130);
  ExpectUsableTerminal(*tmux);
}

// The program running in the pane: the child of the pane's shell.
pid_t VornProcess(TmuxSession& tmux) {
  std::string shell = tmux.Display("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t pid = 0;
  children >> pid;
  return pid;
}

class TerminalSignalTest : public TerminalTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalSignalTest, KillWhileAWindowWaitsRestoresTheTerminal) {
  std::unique_ptr<TmuxSession> tmux = Start();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  pid_t pid = VornProcess(*tmux);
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
  pid_t pid = VornProcess(*tmux);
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
  pid_t pid = VornProcess(*tmux);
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
