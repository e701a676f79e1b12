#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace vorn {

// A console that keeps what is written, for tests.
class StringConsole : public Console {
 public:
  void Write(std::string_view text) override { bytes.append(text); }
  void Flush() override {}
  std::string bytes;
};

}  // namespace vorn
