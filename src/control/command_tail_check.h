#pragma once

// The command tail checked as a whole before anything is read from the
// disc, so that every command line means one thing or is refused. Its words
// are what a blank ends; each must be one of the six switches with its
// value, and each switch may come once. DOS found a switch code anywhere,
// also inside another value: a number switch followed directly by the next
// switch (/A35/G1) reads as it always did, with a warning, while a code
// inside a path or a name makes that value wrong and is refused.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct TailCheck {
  // Empty when the tail can be read; otherwise the one message, naming the
  // word concerned, that the run is refused with.
  std::string problem;
  // What the run says and then does as DOS did.
  std::vector<std::string> warnings;
};

// `tail` as typed (not upper-cased, not cut): words are named as typed,
// switch values upper-cased, as the run reads them.
TailCheck CheckCommandTail(std::string_view tail);

}  // namespace vorn
