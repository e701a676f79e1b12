#pragma once

#include <string_view>

namespace vorn {

// Where console texts go: standard output byte for byte, or the screen when
// standard output is the terminal. Writes may be buffered; Flush makes them
// visible (before a window is shown, and on every way out).
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void Flush() = 0;
};

// Console texts nobody asked for (--quiet): the status tells the rest.
class DroppedConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void Flush() override {}
};

// Writes the text as it stands: no line end is added, blanks are kept.
inline void ConsoleWrite(Console& console, std::string_view text) { console.Write(text); }

}  // namespace vorn
