/*
 * Wraps greedily over 1-based positions; the lines handed back are views into the caller's text
 * and hold only as long as it does.
 */
#include "import/wrap_description.h"

#include "datafiles/fields.h"

namespace vorn {

size_t WrapDescription(std::string_view line, size_t s, size_t e,
                       std::vector<std::string_view>* desc_lines, size_t width) {
  desc_lines->clear();
  auto is_blank = [&](size_t pos) { return pos > line.size() || line[pos - 1] == ' '; };
  auto piece = [&](size_t from, size_t to) {  // positions from..to, clipped to the line
    if (from > line.size()) return std::string_view();
    return TrimTrailingBlanks(line.substr(from - 1, std::min(to, line.size()) - from + 1));
  };

  size_t cut = 0;
  size_t p = s;
  while (p <= e) {
    // Starts one past the width, so a word of exactly `width` characters stays whole: from 1 with
    // width 44, position 45 is tried first.
    size_t b = p + width;
    while (b > p && !is_blank(b)) --b;
    if (b > p) {
      desc_lines->push_back(piece(p, b - 1));
      p = b + 1;
    } else {
      desc_lines->push_back(piece(p, p + width - 1));
      p += width;
      ++cut;
    }
  }
  return cut;
}

}  // namespace vorn
