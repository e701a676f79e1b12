#pragma once

#include <string_view>

namespace vorn {

// Where the program's own notes for the user go (an unmapped drive, a
// directory left out): one line each, without prefix or line end. Passed to
// the code that has something to say, so that none of it writes to a stream
// of its own.
class Notes {
 public:
  virtual ~Notes() = default;
  virtual void Note(std::string_view line) = 0;
  // A note told even where notes are held back (--quiet): what the run
  // changed of what was there before it.
  virtual void NoteAlways(std::string_view line) { Note(line); }
};

}  // namespace vorn
