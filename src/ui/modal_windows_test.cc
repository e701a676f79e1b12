/*
 * Drives the windows with scripted keys against a FakeHost and checks the frames they produced.
 * Every Update appends a copy of the whole model to shown_, so a test can pick a moment by its
 * index: frame 0 is the opened window and the last frame is the restored screen. The parameterised
 * suites check which keys answer a window and how many are consumed, and the single tests cover
 * ended input, a cursor hidden beforehand, nesting, the pressed look and scrolling. The last test
 * checks the escaped text and needs no host.
 */
#include "ui/modal_windows.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "ui/window_drawing.h"

namespace vorn {
namespace {

// A screen that records what it was made to show, with scripted keys; when
// the keys run out, input has ended.
class FakeHost : public WindowHost {
 public:
  FakeHost(int rows, int columns, std::vector<Key> keys)
      : model_(rows, columns), keys_(keys.begin(), keys.end()) {
    // Neighbouring cells get different characters and attributes, so cells put back in the wrong
    // place or not at all show up in a comparison. Row 1, column 1 holds 'c' with attribute 17.
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        model_.Put(row, column, static_cast<uint8_t>('a' + (row + column) % 26),
                   static_cast<uint8_t>(row * 16 + column));
      }
    }
    // A visible cursor inside the screen, so that the tests can see it hidden and then brought
    // back.
    model_.SetCursor(4, 7);
  }
  void Update(const std::function<void(ScreenModel&)>& edit) override {
    edit(model_);
    // A copy taken after the edit; an update that changes nothing still adds a frame, which
    // matters to tests that count them.
    shown_.push_back(model_);
  }
  Key ReadKey() override {
    // Ended input is not counted in keys_read_, which therefore holds scripted keys only.
    if (keys_.empty()) return Key{KeyCode::kEndOfInput, 0};
    ++keys_read_;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  // Records the length instead of sleeping, so the tests run without delay and can check that a
  // pause was asked for.
  void Pause(int milliseconds) override { pauses_.push_back(milliseconds); }

  ScreenModel model_;
  std::deque<Key> keys_;
  std::vector<ScreenModel> shown_;
  std::vector<int> pauses_;
  int keys_read_ = 0;
};

void ExpectSameScreen(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 1; row <= a.rows(); ++row) {
    for (int column = 1; column <= a.columns(); ++column) {
      // ASSERT stops at the first differing cell and leaves only this function, which avoids a
      // failure for each of up to 2000 cells on a 25 by 80 screen.
      ASSERT_EQ(a.At(row, column), b.At(row, column)) << row << "," << column;
    }
  }
  EXPECT_EQ(a.cursor_row(), b.cursor_row());
  EXPECT_EQ(a.cursor_column(), b.cursor_column());
  EXPECT_EQ(a.cursor_visible(), b.cursor_visible());
}

const Key kEnter{KeyCode::kEnter};
const Key kSpace{KeyCode::kSpace};
const Key kEsc{KeyCode::kEscape};
const Key kTab{KeyCode::kTab};
const Key kShiftTab{KeyCode::kShiftTab};
const Key kUp{KeyCode::kUp};
const Key kDown{KeyCode::kDown};
const Key kLeft{KeyCode::kLeft};
const Key kRight{KeyCode::kRight};
const Key kPageUp{KeyCode::kPageUp};
const Key kPageDown{KeyCode::kPageDown};
const Key kOther{KeyCode::kOther};
Key Alt(char letter) { return Key{KeyCode::kAltLetter, letter}; }
Key Letter(char letter) { return Key{KeyCode::kLetter, letter}; }

struct MessageKeysCase {
  const char* name;
  std::vector<Key> keys;
  int keys_used;  // the last of them closed the window
  bool pressed;   // the button was drawn pressed and the pause taken
};

// Lets GoogleTest print a failing case by its name instead of its bytes.
void PrintTo(const MessageKeysCase& c, std::ostream* os) { *os << c.name; }

class MessageWindowKeysTest : public testing::TestWithParam<MessageKeysCase> {};

TEST_P(MessageWindowKeysTest, ClosesOnlyOnItsKeys) {
  const MessageKeysCase& c = GetParam();
  std::vector<Key> keys = c.keys;
  // A window that read on after its answer would take this key too and raise keys_read_ above
  // keys_used.
  keys.push_back(Letter('z'));  // must be left unread
  FakeHost host(25, 80, keys);
  // A copy, since the window edits host.model_ itself.
  const ScreenModel before = host.model_;
  MessageLines lines;
  lines.Line1.Assign("hello");
  RunMessageWindow(host, lines);

  EXPECT_EQ(host.keys_read_, c.keys_used);
  ExpectSameScreen(host.model_, before);
  // The window was shown with the button focused and no cursor on it.
  ASSERT_GE(host.shown_.size(), 2u);
  const ScreenModel& open = host.shown_.front();
  // The O of the button's label in its released place; 0x4F is the cell's attribute.
  EXPECT_EQ(open.At(15, 39), (Cell{'O', 0x4F}));
  EXPECT_FALSE(open.cursor_visible());
  bool saw_pressed = false;
  for (const ScreenModel& shown : host.shown_) {
    // A pressed button is drawn one column further right, so its O in column 40 instead of 39
    // marks the pressed frame.
    if (shown.At(15, 40) == Cell{'O', 0x4F}) saw_pressed = true;
  }
  EXPECT_EQ(saw_pressed, c.pressed);
  EXPECT_EQ(host.pauses_, c.pressed ? std::vector<int>{50} : std::vector<int>{});
  // Released again before the window closes.
  if (c.pressed) {
    // Enter gives four frames: open, pressed, released, restored. The last but one is therefore
    // the released button.
    EXPECT_EQ(host.shown_[host.shown_.size() - 2].At(15, 39), (Cell{'O', 0x4F}));
  }
}

// The last case sends seven keys that must be ignored and then Enter, so eight are used. It
// includes a plain O, which unlike Alt+O does not answer, and Page Down, which has no meaning
// here.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageWindowKeysTest,
    testing::Values(
        MessageKeysCase{"Enter", {kEnter}, 1, true}, MessageKeysCase{"Space", {kSpace}, 1, true},
        MessageKeysCase{"AltUpperO", {Alt('O')}, 1, false},
        MessageKeysCase{"AltLowerO", {Alt('o')}, 1, false},
        MessageKeysCase{"Tab", {kTab}, 1, false},
        MessageKeysCase{"ShiftTab", {kShiftTab}, 1, false}, MessageKeysCase{"Up", {kUp}, 1, false},
        MessageKeysCase{"Down", {kDown}, 1, false}, MessageKeysCase{"Left", {kLeft}, 1, false},
        MessageKeysCase{"Right", {kRight}, 1, false},
        MessageKeysCase{
            "EscLettersAndOthersDoNothing",
            {kEsc, Letter('O'), Letter('o'), Letter('x'), Alt('x'), kOther, kPageDown, kEnter},
            8,
            true}),
    [](const testing::TestParamInfo<MessageKeysCase>& case_info) { return case_info.param.name; });

// Esc is read and ignored, then the script is empty: one key counted, and the window returns
// instead of waiting.
TEST(MessageWindowTest, EndOfInputActsAsAnswered) {
  FakeHost host(25, 80, {kEsc});
  const ScreenModel before = host.model_;
  RunMessageWindow(host, MessageLines{});
  EXPECT_EQ(host.keys_read_, 1);
  ExpectSameScreen(host.model_, before);
}

TEST(MessageWindowTest, HiddenCursorStaysHidden) {
  FakeHost host(25, 80, {kEnter});
  // Hides the cursor before the window opens; closing must not turn it on at its old position.
  host.model_.SetCursor(0, 0);
  RunMessageWindow(host, MessageLines{});
  EXPECT_FALSE(host.model_.cursor_visible());
}

struct HaltKeysCase {
  const char* name;
  std::vector<Key> keys;
  int keys_used;
  HaltChoice choice;
  bool system_shown;
};

void PrintTo(const HaltKeysCase& c, std::ostream* os) { *os << c.name; }

class HaltWindowKeysTest : public testing::TestWithParam<HaltKeysCase> {};

// Looks for the title in the 18 cells from row 9, column 31, where it stands on a 25 by 80 screen.
// Another screen size would need other coordinates.
bool ShowsSystemWindow(const ScreenModel& model) {
  std::string title;
  for (int i = 0; i < 18; ++i) title.push_back(static_cast<char>(model.At(9, 31 + i).character));
  return title == kSystemTitle;
}

TEST_P(HaltWindowKeysTest, FocusMovesAndButtonsPress) {
  const HaltKeysCase& c = GetParam();
  std::vector<Key> keys = c.keys;
  keys.push_back(Letter('z'));
  FakeHost host(25, 80, keys);
  const ScreenModel before = host.model_;
  HaltChoice choice = RunHaltWindow(host, {"Cause: x", "Error: 5 - Access Denied"},
                                    HostInfo{"Linux", "6.1", "x86_64"});
  EXPECT_EQ(choice, c.choice);
  EXPECT_EQ(host.keys_read_, c.keys_used);
  ExpectSameScreen(host.model_, before);
  bool system_shown = false;
  // One frame with the System window is enough, as it has closed again by the time the call
  // returns.
  for (const ScreenModel& shown : host.shown_) system_shown |= ShowsSystemWindow(shown);
  EXPECT_EQ(system_shown, c.system_shown);
}

// The focus starts on Continue and goes on to Halt, then System, then round again. Two Shift+Tabs
// thus go 0, 2, 1 and end on Halt. In SystemThenContinue, Alt+S opens the System window, which
// ignores Esc and closes on Enter; Tab then wraps from System to Continue and the last Enter
// presses it, five keys in all.
INSTANTIATE_TEST_SUITE_P(
    Keys, HaltWindowKeysTest,
    testing::Values(
        HaltKeysCase{"EnterPressesContinue", {kEnter}, 1, HaltChoice::kContinue, false},
        HaltKeysCase{"TabThenEnterIsHalt", {kTab, kEnter}, 2, HaltChoice::kHalt, false},
        HaltKeysCase{"TabWrapsAround", {kTab, kTab, kTab, kSpace}, 4, HaltChoice::kContinue, false},
        HaltKeysCase{
            "ShiftTabGoesBack", {kShiftTab, kShiftTab, kEnter}, 3, HaltChoice::kHalt, false},
        HaltKeysCase{
            "RightAndDownGoOn", {kRight, kDown, kLeft, kEnter}, 4, HaltChoice::kHalt, false},
        HaltKeysCase{"UpGoesBack", {kUp, kUp, kEnter}, 3, HaltChoice::kHalt, false},
        HaltKeysCase{"AltHPressesHalt", {Alt('h')}, 1, HaltChoice::kHalt, false},
        HaltKeysCase{"AltCPressesContinue", {kTab, Alt('C')}, 2, HaltChoice::kContinue, false},
        HaltKeysCase{"OtherKeysDoNothing",
                     {kEsc, Letter('h'), Letter('s'), Alt('x'), kOther, kTab, kEnter},
                     7,
                     HaltChoice::kHalt,
                     false},
        // System comes back to the halt window, focus still on System.
        HaltKeysCase{"SystemThenContinue",
                     {Alt('s'), kEsc, kEnter, kTab, kEnter},
                     5,
                     HaltChoice::kContinue,
                     true},
        HaltKeysCase{
            "SystemClosedByTab", {kShiftTab, kEnter, kTab, Alt('H')}, 4, HaltChoice::kHalt, true}),
    [](const testing::TestParamInfo<HaltKeysCase>& case_info) { return case_info.param.name; });

TEST(HaltWindowTest, EndOfInputIsHalt) {
  FakeHost host(25, 80, {kEsc});
  const ScreenModel before = host.model_;
  EXPECT_EQ(RunHaltWindow(host, {"Cause: x"}, HostInfo{}), HaltChoice::kHalt);
  ExpectSameScreen(host.model_, before);
}

TEST(HaltWindowTest, SystemWindowPutsBackTheHaltWindow) {
  FakeHost host(25, 80, {kTab, kTab, kEnter, kEnter, kTab, kEnter});
  RunHaltWindow(host, {"Cause: x"}, HostInfo{"Linux", "6.1", "x86_64"});
  // Frames: open, 2 focus moves, press and release, system open, its press
  // and release, system closed, then the halt window's last moves.
  int system_open = -1;
  for (size_t i = 0; i < host.shown_.size(); ++i) {
    if (ShowsSystemWindow(host.shown_[i])) {
      system_open = static_cast<int>(i);
      break;
    }
  }
  // Stays -1 when no frame shows the window; it must also be above 0 for the frame before it to
  // exist.
  ASSERT_GT(system_open, 0);
  const ScreenModel& before_system = host.shown_[system_open - 1];
  // The System window opens in frame 5; its press is 6, its release 7 and the restored halt window
  // 8, which must equal frame 4, the released System button.
  const ScreenModel& after_system = host.shown_[system_open + 3];
  EXPECT_FALSE(ShowsSystemWindow(after_system));
  ExpectSameScreen(after_system, before_system);
}

TEST(HaltWindowTest, PressedButtonIsShownThenReleased) {
  FakeHost host(25, 80, {kTab, kEnter});
  RunHaltWindow(host, {"Cause: x"}, HostInfo{});
  // Halt at window columns 30 to 37, row 9; the window at row 8, column 8.
  ASSERT_GE(host.shown_.size(), 4u);
  // Frame 0 is the opened window and 1 the move to Halt, so the press is 2 and the release 3. Row
  // 9 of a window whose top is row 8 is screen row 8 + 9 - 1 = 16.
  const ScreenModel& pressed = host.shown_[2];
  const ScreenModel& released = host.shown_[3];
  EXPECT_EQ(pressed.At(16, 40), (Cell{'H', 0x4F}));
  EXPECT_EQ(released.At(16, 39), (Cell{'H', 0x4F}));
  EXPECT_EQ(host.pauses_, std::vector<int>{50});
}

TEST(HaltWindowTest, PageKeysScrollALongReportOnASmallScreen) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) lines.push_back("line " + std::to_string(i));
  FakeHost host(12, 80, {kPageDown, kPageDown, kPageUp, kEnter});
  RunHaltWindow(host, lines, HostInfo{});
  // A 5-row box: lines 1-5, then 5-9 (not past the end), then 1-5 again.
  auto first_box_row = [](const ScreenModel& model) {
    std::string text;
    // The box's first text row is screen row 4 here, and its text starts in column 17.
    for (int i = 0; i < 6; ++i) text.push_back(static_cast<char>(model.At(4, 17 + i).character));
    return text;
  };
  EXPECT_EQ(first_box_row(host.shown_[0]), "line 1");
  EXPECT_EQ(first_box_row(host.shown_[1]), "line 5");
  // The second Page Down is already at the end, so it causes no redraw and adds no frame; frame 2
  // therefore belongs to Page Up.
  EXPECT_EQ(first_box_row(host.shown_[2]), "line 1");
}

// The windows' lines also go to standard error as text: a name from the
// command line there cannot drive the terminal.
TEST(WindowTextTest, BytesThatCouldActOnATerminalAreEscaped) {
  MessageLines lines;
  // The literal is split after \x9B because a hex escape takes every hex digit that follows, and
  // the 2 would become part of it.
  lines.Line1.Assign(
      "The creation of C:\\\x9B"
      "2J.BBS");
  EXPECT_EQ(MessageWindowText(lines), "The creation of C:\\\\x9B2J.BBS\n");
  std::string halt = HaltWindowText("Cause: C:\\\x1B[2J\n\r");
  // The leading line feed shows that the title line comes first. The path's own backslash stays
  // single, followed by the escaped byte.
  EXPECT_NE(halt.find("\nCause: C:\\\\x1B[2J\n"), std::string::npos) << halt;
  EXPECT_EQ(halt.find('\x1b'), std::string::npos) << halt;
}

}  // namespace
}  // namespace vorn
