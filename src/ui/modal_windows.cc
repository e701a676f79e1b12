/*
 * Runs the operator windows as blocking loops: each saves the cells it will cover and draws itself
 * within one host update, reads keys until one answers, then puts those cells back. The message
 * and System windows share WaitForOk, while the halt window keeps its focus, scroll position and
 * pressed state in a HaltWindowView that ApplyHaltKey changes and the redraws read. The System
 * window runs nested in the halt window's loop, so the cells it saves already have the halt window
 * drawn on them. The text functions at the end need no host.
 */
#include "ui/modal_windows.h"

#include <algorithm>
#include <optional>

#include "ui/note_text.h"
#include "ui/report_lines.h"
#include "ui/window_drawing.h"

namespace vorn {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Hides the cursor while a window shows, and brings it back as it was.
class HiddenCursor {
 public:
  explicit HiddenCursor(ScreenModel& model)
      : visible_(model.cursor_visible() && model.cursor_placed()) {
    // Position 0, 0 hides the cursor. Restore later asks the model for the row and column, so it
    // relies on the model keeping the last real position while hidden.
    if (visible_) model.SetCursor(0, 0);
  }
  void Restore(ScreenModel& model) const {
    if (visible_) model.SetCursor(model.cursor_row(), model.cursor_column());
  }

 private:
  bool visible_;
};

// Draws the button pressed, then released, then lets the press be seen.
void ShowPress(WindowHost& host, const std::function<void(ScreenModel&, ButtonState)>& draw) {
  // Two separate updates, because each one reaches the terminal at once; merged into one, the
  // pressed state would be overwritten before it was shown.
  host.Update([&](ScreenModel& model) { draw(model, ButtonState::kPressed); });
  host.Update([&](ScreenModel& model) { draw(model, ButtonState::kFocused); });
  host.Pause(kButtonPressPauseMs);
}

// Waits until a key answers a window whose only control is Ok.
void WaitForOk(WindowHost& host, const std::function<void(ScreenModel&, ButtonState)>& draw) {
  while (true) {
    Key key = host.ReadKey();
    // Must be tested here: OkWindowKeyAction maps this code to kNothing, so the loop would
    // otherwise spin forever once input has ended.
    if (key.code == KeyCode::kEndOfInput) return;
    switch (OkWindowKeyAction(key)) {
      case OkKeyAction::kNothing:
        break;
      case OkKeyAction::kPress:
        ShowPress(host, draw);
        return;
      case OkKeyAction::kClose:
        return;
    }
  }
}

// Leaves the cursor alone, because the halt window that opens this one has already hidden it.
void RunSystemWindow(WindowHost& host, const HostInfo& info) {
  SavedCells saved;
  auto draw = [&info](ScreenModel& model, ButtonState ok) { DrawSystemWindow(model, info, ok); };
  host.Update([&](ScreenModel& model) {
    saved = model.Save(CoveredByWindow(
        PlaceWindow(model.rows(), model.columns(), kSystemWindowRows, kSystemWindowColumns)));
    draw(model, ButtonState::kFocused);
  });
  WaitForOk(host, draw);
  host.Update([&](ScreenModel& model) { model.Restore(saved); });
}

// What a key does in the halt window: moves the focus or the report's lines
// in `view`, presses a button, or is the end of the input (which answers
// Halt).
struct HaltKey {
  bool moved = false;  // the view changed
  // Index of the button in kHaltButtonLabels; empty when the key pressed none.
  std::optional<int> pressed;
  bool end_of_input = false;
};

// Changes only `view`; drawing and acting on the result are left to RunHaltWindow. A pressed
// button is reported without moving the focus to it.
HaltKey ApplyHaltKey(const Key& key, int box_rows, int last_first_line, HaltWindowView& view) {
  HaltKey effect;
  switch (key.code) {
    case KeyCode::kEndOfInput:
      effect.end_of_input = true;
      break;
    case KeyCode::kTab:
    case KeyCode::kRight:
    case KeyCode::kDown:
      view.focus = (view.focus + 1) % kHaltButtonCount;
      effect.moved = true;
      break;
    case KeyCode::kShiftTab:
    case KeyCode::kLeft:
    case KeyCode::kUp:
      // The count is added first because -1 % n is negative in C++. With three buttons, going back
      // from 0 gives (0 + 3 - 1) % 3 = 2.
      view.focus = (view.focus + kHaltButtonCount - 1) % kHaltButtonCount;
      effect.moved = true;
      break;
    case KeyCode::kPageUp:
    case KeyCode::kPageDown: {
      int step = key.code == KeyCode::kPageUp ? -box_rows : box_rows;
      // With 9 lines in a 5-row box last_first_line is 4: Page Down from 0 asks for 5 and gets 4,
      // a second one stays at 4 and reports no move, and Page Up asks for -1 and gets 0.
      int first_line = std::clamp(view.first_line + step, 0, last_first_line);
      effect.moved = first_line != view.first_line;
      view.first_line = first_line;
      break;
    }
    case KeyCode::kEnter:
    case KeyCode::kSpace:
      effect.pressed = view.focus;
      break;
    case KeyCode::kAltLetter:
      for (int i = 0; i < kHaltButtonCount; ++i) {
        // Works whatever button has the focus. The labels need different capital first letters,
        // since a later match would replace an earlier one.
        if (Upper(key.letter) == kHaltButtonLabels[i][0]) effect.pressed = i;
      }
      break;
    default:
      break;
  }
  return effect;
}

}  // namespace

OkKeyAction OkWindowKeyAction(const Key& key) {
  switch (key.code) {
    case KeyCode::kEnter:
    case KeyCode::kSpace:
      return OkKeyAction::kPress;
    case KeyCode::kAltLetter:
      // Only the key's letter is folded to upper case, so the label itself has to begin with a
      // capital.
      return Upper(key.letter) == kOkLabel[0] ? OkKeyAction::kClose : OkKeyAction::kNothing;
    case KeyCode::kTab:
    case KeyCode::kShiftTab:
    case KeyCode::kUp:
    case KeyCode::kDown:
    case KeyCode::kLeft:
    case KeyCode::kRight:
      return OkKeyAction::kClose;
    default:
      return OkKeyAction::kNothing;
  }
}

void RunMessageWindow(WindowHost& host, const MessageLines& centred) {
  SavedCells saved;
  // Optional because HiddenCursor needs the model, which is only at hand inside an update.
  std::optional<HiddenCursor> cursor;
  host.Update([&](ScreenModel& model) {
    saved = model.Save(CoveredByWindow(
        PlaceWindow(model.rows(), model.columns(), kMessageWindowRows, kMessageWindowColumns)));
    cursor.emplace(model);
    DrawMessageWindow(model, centred, ButtonState::kFocused);
  });
  WaitForOk(host, [&](ScreenModel& model, ButtonState ok) {
    Rect window =
        PlaceWindow(model.rows(), model.columns(), kMessageWindowRows, kMessageWindowColumns);
    // Repaints the button alone. Its row and column count from 1 inside the window, hence the - 1:
    // row 1 is the window's top row.
    DrawButton(model, window.top + kOkButtonRow - 1, window.left + kOkButtonColumn - 1, kOkLabel,
               ok);
  });
  host.Update([&](ScreenModel& model) {
    model.Restore(saved);
    cursor->Restore(model);
  });
}

HaltChoice RunHaltWindow(WindowHost& host, const std::vector<std::string>& lines,
                         const HostInfo& info) {
  HaltWindowView view;
  view.lines = lines;
  SavedCells saved;
  std::optional<HiddenCursor> cursor;
  int box_rows = kReportBoxMinRows;
  host.Update([&](ScreenModel& model) {
    saved = model.Save(CoveredByWindow(
        HaltWindowRect(model.rows(), model.columns(), static_cast<int>(lines.size()))));
    box_rows = ReportBoxRows(static_cast<int>(lines.size()), model.rows());
    cursor.emplace(model);
    DrawHaltWindow(model, view);
  });
  auto redraw = [&] { host.Update([&](ScreenModel& model) { DrawHaltWindow(model, view); }); };
  // Not below 0 when the report fits the box, as std::clamp needs its upper bound to be no less
  // than its lower one.
  const int last_first_line = std::max(0, static_cast<int>(lines.size()) - box_rows);

  std::optional<HaltChoice> choice;
  while (!choice) {
    HaltKey effect = ApplyHaltKey(host.ReadKey(), box_rows, last_first_line, view);
    if (effect.end_of_input) choice = HaltChoice::kHalt;
    if (effect.moved) redraw();
    if (!effect.pressed) continue;
    int pressed = *effect.pressed;
    // An Alt letter can press a button without the focus, so the focus moves there first and is
    // still there when the System window closes.
    view.focus = pressed;
    view.pressed = true;
    redraw();
    view.pressed = false;
    redraw();
    host.Pause(kButtonPressPauseMs);
    if (pressed == kContinueButton) choice = HaltChoice::kContinue;
    if (pressed == kHaltButton) choice = HaltChoice::kHalt;
    // Leaves `choice` empty, so the loop goes on. No redraw is needed, because the System window
    // has put the halt window's cells back.
    if (pressed == kSystemButton) RunSystemWindow(host, info);
  }
  host.Update([&](ScreenModel& model) {
    model.Restore(saved);
    cursor->Restore(model);
  });
  return *choice;
}

std::string MessageWindowText(const MessageLines& centred) {
  std::string text;
  for (const FixedText<45>* line : {&centred.Line1, &centred.Line2, &centred.Line3}) {
    // Blank lines are dropped, so an empty message gives an empty string.
    std::string_view value = TrimTrailingBlanks(TrimLeadingBlanks(line->view()));
    if (value.empty()) continue;
    // A name in it comes from the command line: written so that it cannot
    // act on the terminal showing standard error.
    text.append(EscapeNoteText(value));
    text.push_back('\n');
  }
  return text;
}

std::string HaltWindowText(std::string_view report) {
  std::string text(kHaltTitle);
  text.push_back('\n');
  // Split first, escape after: escaping the whole report would turn its line ends into visible
  // \x0A and \x0D and leave nothing to split on.
  for (const std::string& line : SplitReportLines(report)) {
    text.append(EscapeNoteText(line));
    text.push_back('\n');
  }
  return text;
}

}  // namespace vorn
