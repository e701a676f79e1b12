#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/notes.h"

namespace vorn {

// Notes kept as they are given, for tests.
class StringNotes : public Notes {
 public:
  void Note(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace vorn
