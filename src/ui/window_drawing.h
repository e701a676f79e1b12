#pragma once

// Drawing the program's windows into the screen model: placement, frame,
// colours, push buttons and the shadow. Attributes are DOS colour attributes
// (background * 16 + foreground; 0 black, 1 blue, 4 red, 7 light grey,
// 8 dark grey, 15 white); characters are code page 437 bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/message_lines.h"
#include "platform/host_process/host_info.h"
#include "ui/screen_model.h"

namespace vorn {

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLowerHalfBlock = 220;
constexpr uint8_t kUpArrowGlyph = 24;
constexpr uint8_t kDownArrowGlyph = 25;

constexpr uint8_t kWindowAttribute = 0x70;  // black on light grey
constexpr uint8_t kFrameAttribute = 0x74;   // red on light grey
constexpr uint8_t kReportBoxAttribute = 0x1F;
constexpr uint8_t kButtonAttribute = 0x17;               // light grey on blue
constexpr uint8_t kButtonFocusedAttribute = 0x47;        // light grey on red
constexpr uint8_t kButtonUnavailableAttribute = 0x18;    // dark grey on blue
constexpr uint8_t kButtonHotKeyAttribute = 0x1F;         // white on blue
constexpr uint8_t kButtonHotKeyFocusedAttribute = 0x4F;  // white on red

// Centred on the screen: top row R/2 - rows/2 + 1, left column
// C/2 - columns/2 (integer halves); moved up and left until it fits, but
// never above row 1 or left of column 1 (a larger window is clipped).
Rect PlaceWindow(int screen_rows, int screen_columns, int rows, int columns);

// The cells a window and its shadow cover: one row and one column more.
Rect CoveredByWindow(const Rect& window);

// Background black; foreground 9-15 less 8, 1-8 become 8, 0 stays 0.
uint8_t ShadowAttribute(uint8_t attribute);

// The row below the window from its second column to one past its right
// edge, and the column right of it from its second row to its last; cells
// off the screen are left out. Characters are kept.
void DrawShadow(ScreenModel& model, const Rect& window);

// Spaces in the window colour, a top edge of full blocks, full-block sides,
// and a bottom edge of half blocks between two full blocks.
void DrawFrame(ScreenModel& model, const Rect& window);

enum class ButtonState { kNormal, kFocused, kPressed, kUnavailable };

// Two blanks, the label, two blanks; the first letter is the hot key. A
// pressed button shows its label one column further right.
int ButtonWidth(std::string_view label);
void DrawButton(ScreenModel& model, int row, int column, std::string_view label, ButtonState state);

// The message window: 9 x 53 with the three centred lines in rows 3 to 5 from
// column 5 and the button Ok at row 7, columns 24 to 29 (window-relative).
constexpr int kMessageWindowRows = 9;
constexpr int kMessageWindowColumns = 53;
constexpr int kMessageLineColumn = 5;
constexpr int kOkButtonRow = 7;
constexpr int kOkButtonColumn = 24;
constexpr std::string_view kOkLabel = "Ok";
Rect DrawMessageWindow(ScreenModel& model, const MessageLines& centred, ButtonState ok);

// The halt window: 64 columns, 11 rows for a report of up to four lines and a
// row more for each further line while the screen has room; the report box
// scrolls when it has not.
constexpr std::string_view kHaltTitle = "Application Halted By STOP Command";
constexpr int kHaltWindowColumns = 64;
constexpr int kReportBoxMinRows = 4;
constexpr int kReportBoxColumns = 45;
constexpr int kReportBoxColumn = 10;  // window-relative
constexpr int kReportBoxRow = 4;
constexpr int kHaltButtonCount = 3;
enum HaltButton { kContinueButton = 0, kHaltButton = 1, kSystemButton = 2 };
constexpr std::string_view kHaltButtonLabels[kHaltButtonCount] = {"Continue", "Halt", "System"};
constexpr int kHaltButtonColumns[kHaltButtonCount] = {15, 30, 41};  // window-relative

int ReportBoxRows(int line_count, int screen_rows);
Rect HaltWindowRect(int screen_rows, int screen_columns, int line_count);
inline int HaltWindowRows(int box_rows) { return box_rows + 7; }
inline int HaltButtonRow(int box_rows) { return box_rows + 5; }

struct HaltWindowView {
  std::vector<std::string> lines;
  int first_line = 0;  // the report line in the box's first row
  int focus = kContinueButton;
  bool pressed = false;  // the focused button is drawn pressed
};
Rect DrawHaltWindow(ScreenModel& model, const HaltWindowView& view);

// What the System button shows: the host's facts and the screen's size, with
// an Ok button like the message window's.
constexpr int kSystemWindowRows = 11;
constexpr int kSystemWindowColumns = 53;
constexpr int kSystemOkRow = 9;
constexpr std::string_view kSystemTitle = "System Information";
Rect DrawSystemWindow(ScreenModel& model, const HostInfo& host, ButtonState ok);

}  // namespace vorn
