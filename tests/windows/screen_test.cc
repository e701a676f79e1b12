// The screen of vorn.exe in a real terminal: wine's console in a tmux pane
// of 80 x 25. Its windows show the Linux build's text at the same places, in
// the same colours, and take the same keys; the terminal is usable again
// after every run, one ended by Ctrl+C too.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/file_area_record.h"
#include "output_invariants.h"
#include "terminal_fixture.h"
#include "windows/wine_run.h"

namespace vorn::testing {
namespace {

// Esc is the Esc key when nothing follows it for a while (wine's console
// waits too): the time left to it before the next key.
void PauseAfterEscape() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

class WindowsScreenTest : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    REQUIRE_WINDOWS_BUILD();
  }

  // vorn.exe under wine in the pane, where Start runs the Linux build.
  std::unique_ptr<TmuxSession> StartUnderWine(PaneRun run = {}) {
    run.env += " WINEPREFIX=" + ShellQuote(VORN_WINE_PREFIX) +
               " WINEDEBUG=-all VORN_DRIVE_C=" + ShellQuote(WinePath(tree_.Path("bbs"))) +
               " VORN_DRIVE_D=" + ShellQuote(WinePath(tree_.Path("cd")));
    run.program = ShellQuote(VORN_WINE) + " " + ShellQuote(VORN_WINDOWS_EXE);
    // Wine's console gives the terminal its modes back from a process of its
    // own, which may end after vorn.exe: the shell waits for them a while.
    run.settle =
        "for i in $(seq 50); do stty -a | grep -qE '(^| )icanon( |$)' && break; sleep 0.1; done";
    return Start(run);
  }

  // The pane of the Linux build while its window waits; the run is then
  // ended with Enter, and its state files are gone for the next run.
  PaneContents LinuxWindow(const std::function<bool(const PaneContents&)>& shows) {
    std::unique_ptr<TmuxSession> tmux = Start();
    EXPECT_TRUE(tmux->WaitFor(shows)) << tmux->Capture().All();
    PaneContents pane = tmux->Capture();
    tmux->SendKeys("Enter");
    Status(*tmux);
    for (const char* file : {"state/status", "state/stty"}) std::remove(tree_.Path(file).c_str());
    return pane;
  }
};

// Wine's console writes its own colours (light grey on black) as the
// terminal's default ones.
int Foreground(const PaneCell& cell) { return cell.fg == 39 ? kGreyFg : cell.fg; }
int Background(const PaneCell& cell) { return cell.bg == 49 ? kBlackBg : cell.bg; }

// Every row's text the same, and every cell's colours. Wine's console
// writes light grey after another colour as the terminal's default colours,
// background and all: after a light grey character on a colour, the
// background is not compared until it changes.
void ExpectSameScreen(const PaneContents& linux_pane, const PaneContents& wine_pane) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(wine_pane.Row(row), linux_pane.Row(row)) << "row " << row;
    int lost_background = 0;
    for (int column = 1; column <= 80; ++column) {
      const PaneCell& linux_cell = linux_pane.At(row, column);
      const PaneCell& wine_cell = wine_pane.At(row, column);
      const bool blank = linux_cell.text == " ";
      const int background = Background(linux_cell);
      if (background != lost_background) lost_background = 0;
      if (!blank && Foreground(linux_cell) == kGreyFg && background != kBlackBg) {
        lost_background = background;
      }
      // tmux does not report the foreground of a blank.
      if (!blank) {
        EXPECT_EQ(Foreground(wine_cell), Foreground(linux_cell)) << row << "," << column;
      }
      if (background != lost_background) {
        EXPECT_EQ(Background(wine_cell), background) << row << "," << column;
      }
    }
  }
}

TEST_F(WindowsScreenTest, MessageWindowShowsAsOnLinuxAndTakesItsKeys) {
  const PaneContents linux_pane = LinuxWindow(ShowsMessageWindow);
  std::unique_ptr<TmuxSession> tmux = StartUnderWine();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  PaneContents pane = tmux->Capture();
  ExpectSameScreen(linux_pane, pane);
  EXPECT_EQ(pane.At(15, 39).fg, kWhiteFg);
  EXPECT_EQ(pane.At(15, 39).bg, kRedBg);
  EXPECT_EQ(tmux->Display("#{cursor_flag}"), "0");

  // Esc and a plain letter, O among them, leave the window open; Tab
  // closes it.
  tmux->SendKeys("Escape");
  PauseAfterEscape();
  for (const char* key : {"o", "O", "x"}) tmux->SendKeys(key);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(ShowsMessageWindow(tmux->Capture()));
  EXPECT_FALSE(tree_.Exists("state/status"));
  tmux->SendKeys("Tab");
  EXPECT_EQ(Status(*tmux), 2);
  PaneContents restored = tmux->Capture();
  EXPECT_FALSE(ShowsMessageWindow(restored)) << restored.All();
  EXPECT_NE(restored.All().find("54 - No Create Attribute"), std::string::npos);
  ExpectUsableTerminal(*tmux);
}

TEST_F(WindowsScreenTest, HaltWindowShowsAsOnLinuxAndMovesItsFocus) {
  tree_.MakeDirectory("bbs/FILECFG.PRO");
  const PaneContents linux_pane = LinuxWindow(ShowsHaltWindow);
  std::unique_ptr<TmuxSession> tmux = StartUnderWine();
  ASSERT_TRUE(tmux->WaitFor(ShowsHaltWindow)) << tmux->Capture().All();
  ExpectSameScreen(linux_pane, tmux->Capture());

  // Which button a key sequence leaves the focus on shows by what Enter
  // does then (wine's console does not always show a button's colours as
  // the console holds them). Esc and a plain letter do nothing, Left goes
  // from Continue to System, which opens the system window.
  auto shows_system = [](const PaneContents& pane) {
    return pane.All().find("System Information") != std::string::npos;
  };
  tmux->SendKeys("Escape");
  PauseAfterEscape();
  for (const char* key : {"h", "Left", "Enter"}) tmux->SendKeys(key);
  ASSERT_TRUE(tmux->WaitFor(shows_system)) << tmux->Capture().All();
  EXPECT_NE(tmux->Capture().All().find("80 columns by 25 rows"), std::string::npos);
  tmux->SendKeys("Enter");
  ASSERT_TRUE(tmux->WaitFor([&](const PaneContents& pane) {
    return ShowsHaltWindow(pane) && !shows_system(pane);
  })) << tmux->Capture().All();
  // Alt+S opens it from any button.
  for (const char* key : {"Left", "M-s"}) tmux->SendKeys(key);
  ASSERT_TRUE(tmux->WaitFor(shows_system)) << tmux->Capture().All();
  tmux->SendKeys("Enter");
  ASSERT_TRUE(tmux->WaitFor([&](const PaneContents& pane) {
    return ShowsHaltWindow(pane) && !shows_system(pane);
  })) << tmux->Capture().All();
  EXPECT_FALSE(tree_.Exists("state/status"));

  // From System: Tab to Continue, Shift+Tab back, Right to Continue and
  // Halt, Left back to Continue and System.
  for (const char* key : {"Tab", "BTab", "Right", "Right", "Left", "Left", "Enter"}) {
    tmux->SendKeys(key);
  }
  ASSERT_TRUE(tmux->WaitFor(shows_system)) << tmux->Capture().All();
  EXPECT_FALSE(tree_.Exists("state/status"));
  // Back on System, Left is Halt.
  for (const char* key : {"Enter", "Left", "Enter"}) tmux->SendKeys(key);
  EXPECT_EQ(Status(*tmux), 5);
  EXPECT_FALSE(ShowsHaltWindow(tmux->Capture()));
  ExpectUsableTerminal(*tmux);
}

// Ctrl+C while a window waits ends the run with SIGINT's status; the window
// goes, and the terminal is the shell's again.
TEST_F(WindowsScreenTest, CtrlCInAWindowEndsTheRunWith130) {
  std::unique_ptr<TmuxSession> tmux = StartUnderWine();
  ASSERT_TRUE(tmux->WaitFor(ShowsMessageWindow)) << tmux->Capture().All();
  tmux->SendKeys("C-c");
  EXPECT_EQ(Status(*tmux), 130);
  PaneContents pane = tmux->Capture();
  EXPECT_EQ(pane.All().find(kFullBlock), std::string::npos) << pane.All();
  // Its lines follow the run's text, and nothing after them: as on Linux,
  // Ctrl+C in a window is the window's key, no signal to be told of.
  int creation = 0;
  for (int row = 1; row <= 25 && creation == 0; ++row) {
    if (pane.Row(row).starts_with("The creation of FILECFG.PRO")) creation = row;
  }
  ASSERT_GT(creation, 0) << pane.All();
  EXPECT_EQ(pane.Row(creation + 3).substr(0, 5), "AFTER") << pane.All();
  ExpectUsableTerminal(*tmux);
}

// Ctrl+C while the run writes its areas ends it as SIGINT does on Linux:
// whole records and lines, the journal's marks of the areas that ended, the
// status 130, the terminal given back; a run with --skip-imported then
// completes the import to the bytes of a clean run.
TEST_F(WindowsScreenTest, CtrlCDuringTheRunEndsItAsSigintDoes) {
  constexpr int kAreas = 200;
  MakeLargeCd(tree_, "cd", kAreas);
  tree_.WriteFile("bbs/FILECFG.PRO", "");
  BbsFiles clean;
  {
    TempTree bbs;
    RunOptions options;
    MakeEmptyBbs(bbs, tree_.Path("cd"), &options);
    const std::vector<std::string> args = {"/A10", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"};
    ASSERT_EQ(RunVorn(args, options).status, 0);
    clean = ReadBbsFiles(bbs, "bbs/FILECFG.PRO", "bbs/CDLIST");
  }
  std::unique_ptr<TmuxSession> tmux =
      StartUnderWine(PaneRun{.redirect = "2> " + ShellQuote(tree_.Path("state/err"))});
  const std::string config = tree_.Path("bbs/FILECFG.PRO");
  ASSERT_TRUE(tmux->WaitFor([&](const PaneContents&) {
    return SizeOf(config) >= static_cast<off_t>(10 * kFileAreaRecordSize);
  })) << tmux->Capture().All();
  tmux->SendKeys("C-c");
  const bool ended =
      tmux->WaitFor([&](const PaneContents&) { return tree_.Exists("state/status"); });
  const std::string err = tree_.ReadFile("state/err");
  if (ended) {
    EXPECT_EQ(Status(*tmux), 130) << err;
    ExpectUsableTerminal(*tmux);
  } else {
    // Wine's process at times never ends once the run has ended it (its
    // last thread waits on a lock, seen while other wine processes end
    // too): the run's part is checked, the status cannot be.
    std::cerr << "vorn.exe did not end after its ending note: ended here\n";
    ASSERT_GT(tmux->Program(), 0);
    kill(tmux->Program(), SIGKILL);
  }
  EXPECT_TRUE(std::regex_search(
      err, std::regex("vorn: ended by SIGINT after [0-9]+ areas were made(; .* may be "
                      "incomplete)?: run again with --skip-imported to complete the import\n")))
      << err;
  const BbsFiles after = ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST");
  EXPECT_EQ(Joined(BrokenInvariants(BbsFiles{}, after, &clean)), "");
  EXPECT_LT(after.config.size(), clean.config.size());

  // The journal puts back an area left half written (as after SIGINT on
  // Linux, it is not ended then) and the next run completes the import.
  RunOptions options;
  options.cwd = tree_.Path("bbs");
  options.env = {{"VORN_DRIVE_C", tree_.Path("bbs")}, {"VORN_DRIVE_D", tree_.Path("cd")}};
  ProcessResult again =
      RunVorn({"--skip-imported", "/A10", "/G1", "/PD:", "/NC:\\CDLIST\\DISC"}, UnderWine(options));
  EXPECT_EQ(again.status, 0) << again.err;
  const BbsFiles completed = ReadBbsFiles(tree_, "bbs/FILECFG.PRO", "bbs/CDLIST");
  EXPECT_EQ(completed.config, clean.config);
  EXPECT_EQ(completed.lists, clean.lists);
}

}  // namespace
}  // namespace vorn::testing
