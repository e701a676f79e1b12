#pragma once

// The terminal tests' set-up: vorn in a tmux pane of 80 x 25 on a small CD
// and BBS, the colours and blocks its windows are drawn with, and the checks
// that every run leaves a usable terminal.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "process_support.h"
#include "tmux_session.h"

namespace vorn::testing {

// SGR numbers of the DOS colours the windows use.
constexpr int kRedFg = 31;
constexpr int kBlackFg = 30;
constexpr int kGreyFg = 37;
constexpr int kWhiteFg = 97;
constexpr int kBlackBg = 40;
constexpr int kRedBg = 41;
constexpr int kBlueBg = 44;
constexpr int kGreyBg = 47;

inline const std::string kFullBlock = "\u2588";
inline const std::string kHalfBlock = "\u2584";

inline std::string Centred(const std::string& text) {
  size_t before = (46 - text.size()) / 2;
  return std::string(before, ' ') + text + std::string(45 - before - text.size(), ' ');
}

// How the pane's shell runs vorn.
struct PaneRun {
  std::string env = "";      // more of the environment: "TERM=dumb"
  std::string options = "";  // long options before the switches
  std::string redirect = "";
  std::string cd_drive = "D:";
  // The command that runs vorn, when not the Linux build (vorn.exe under
  // wine); `env` then gives it its drives.
  std::string program = "";
  // Shell commands run after vorn, before the shell looks at the terminal;
  // vorn's status is kept.
  std::string settle = "";
  // In the background of the shell's job control: `&`, then `wait`.
  bool background = false;
  // The shell first waits for state/gate and writes BEFORE on a row of its
  // own, for a test that reads the pane's bytes or what stays of it.
  bool gated = false;
};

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

  // Without tmux every wait below would only run out: say so at once.
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
      GTEST_FAIL() << "tmux is missing: install it with scripts/install-deps test";
    }
  }

  // vorn in the pane; then the shell notes its exit status and the
  // terminal's modes and writes a word, as the operator's shell would. Its
  // job control is on: a stopped run is the shell's to bring back with fg.
  std::unique_ptr<TmuxSession> Start(const std::string& redirect = "",
                                     const std::string& cd_drive = "D:") {
    return Start(PaneRun{.redirect = redirect, .cd_drive = cd_drive});
  }
  std::unique_ptr<TmuxSession> Start(const PaneRun& run, const std::string& while_stopped = "") {
    std::string command = "set -m; ";
    if (run.gated) {
      command += "while [ ! -e " + ShellQuote(tree_.Path("state/gate")) +
                 " ]; do sleep 0.05; done; printf 'BEFORE\\n'; ";
    }
    command +=
        "cd " + ShellQuote(tree_.Path("bbs")) +
        " || exit; env LANG=C.UTF-8 LC_ALL= VORN_DRIVE_C=" + ShellQuote(tree_.Path("bbs")) +
        " VORN_DRIVE_D=" + ShellQuote(tree_.Path("cd")) + " " + run.env + " " +
        (!run.program.empty()                               ? run.program
         : run.env.find("LD_PRELOAD=") == std::string::npos ? ShellQuote(VORN_BINARY)
                                                            : ShellQuote(VORN_DYNAMIC_BINARY)) +
        " " + run.options + " /A10 /G1 /P" + run.cd_drive + " /NC:\\\\CDLIST\\\\DISC " +
        run.redirect;
    command += run.background ? " & wait $!; " : "; ";
    if (!run.settle.empty()) command += "status=$?; " + run.settle + "; (exit $status); ";
    // A run stopped with Ctrl+Z: the shell's own command, then fg.
    if (!while_stopped.empty()) command += while_stopped + "; fg; ";
    command += "echo $? > " + ShellQuote(tree_.Path("state/status.tmp")) + "; stty -a > " +
               ShellQuote(tree_.Path("state/stty")) + "; mv " +
               ShellQuote(tree_.Path("state/status.tmp")) + " " +
               ShellQuote(tree_.Path("state/status")) + "; printf AFTER; exec sleep 600";
    return std::make_unique<TmuxSession>(80, 25, command);
  }

  // What the run wrote to the pane, from a pane started gated: the bytes
  // between the shell's BEFORE and its AFTER.
  std::string RunBytes(TmuxSession& tmux) {
    EXPECT_TRUE(tmux.WaitFor(
        [](const PaneContents& pane) { return pane.All().find("AFTER") != std::string::npos; }));
    std::string bytes = tree_.ReadFile("state/pane");
    size_t before = bytes.find("BEFORE\r\n");
    size_t after = bytes.rfind("AFTER");
    EXPECT_NE(before, std::string::npos) << bytes;
    EXPECT_NE(after, std::string::npos) << bytes;
    if (before == std::string::npos || after == std::string::npos || after < before) return bytes;
    return bytes.substr(before + 8, after - before - 8);
  }

  // Starts a gated run with the pane's bytes kept in state/pane.
  std::unique_ptr<TmuxSession> StartRecorded(PaneRun run) {
    run.gated = true;
    std::unique_ptr<TmuxSession> tmux = Start(run);
    tree_.WriteFile("state/pane", "");
    tmux->PipeOutputTo(tree_.Path("state/pane"));
    tree_.WriteFile("state/gate", "");
    return tmux;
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

  // Sends a key that must change nothing; reads the pane once the program
  // has done all it does for the key, when a wrong reaction would show.
  static PaneContents AfterKey(TmuxSession& tmux, const std::string& key) {
    EXPECT_TRUE(tmux.SendKeyAndSettle(key)) << key;
    return tmux.Capture();
  }

  TempTree tree_;
};

}  // namespace vorn::testing
