#pragma once

// The windows that wait for the operator: the message window, the halt
// window and the System window it opens. Each saves the cells it covers,
// draws itself into the screen model, waits for keys and puts the cells back.

#include <functional>
#include <string>
#include <vector>

#include "datafiles/message_lines.h"
#include "platform/host_process/host_info.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/screen_model.h"

namespace vorn {

// What the windows need from the screen that shows them.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Applies `edit` to the screen model and makes the terminal show it now.
  virtual void Update(const std::function<void(ScreenModel&)>& edit) = 0;
  // Waits for the next key; kEndOfInput when no key can come any more.
  virtual Key ReadKey() = 0;
  virtual void Pause(int milliseconds) = 0;
};

// How long a pressed button stays before the window goes on.
constexpr int kButtonPressPauseMs = 50;

// What a key does to a window whose only control is its Ok button.
enum class OkKeyAction {
  kNothing,  // Esc, plain letters, every other key
  kPress,    // Enter, Space: the button is drawn pressed, then released
  kClose,    // Alt+O, Tab, Shift+Tab, the arrows: no other control to go to
};
OkKeyAction OkWindowKeyAction(const Key& key);

// Shows the three centred lines until the operator answers; the screen is as
// before when it returns. Without input it acts as answered.
void RunMessageWindow(WindowHost& host, const MessageLines& centred);

// Shows the report lines with Continue, Halt and System until Continue or
// Halt is pressed. Without input it acts as if Halt was pressed.
HaltChoice RunHaltWindow(WindowHost& host, const std::vector<std::string>& lines,
                         const HostInfo& info);

// The windows' lines as plain text, one line each, for standard error: what
// stands for a window when there is no screen, and what stays of one in the
// terminal's scroll-back and in logs once it has closed.
std::string MessageWindowText(const MessageLines& centred);
std::string HaltWindowText(std::string_view report);

}  // namespace vorn
