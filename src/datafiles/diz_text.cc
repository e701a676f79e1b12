/*
 * Cleans description text byte by byte, either as one line (PlainText) or as a list of lines
 * (DizLines). Both ask SequenceLength at a position whether a whole escape sequence begins there
 * and jump over it. DizLines also splits at line ends, stops at a ^Z and trims the blank lines
 * around the result.
 */
#include "datafiles/diz_text.h"

#include <algorithm>

#include "datafiles/text_file.h"

namespace vorn {
namespace {

constexpr char kEsc = '\x1b';

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }

// The length of the escape sequence at `pos`, 0 when none begins there.
size_t SequenceLength(std::string_view text, size_t pos) {
  // Without "[" after it, an ESC is no sequence: the callers then drop it alone as a control byte
  // and keep what follows.
  if (pos + 1 >= text.size() || text[pos] != kEsc || text[pos + 1] != '[') return 0;
  size_t end = pos + 2;
  while (end < text.size() && IsParameter(text[end])) ++end;
  // For "\x1b[1;33mYellow" end stops at the m, index 6, and the length is 7. A sequence cut off by
  // the end of the text gives 0.
  return end < text.size() && IsLetter(text[end]) ? end + 1 - pos : 0;
}

// Looking for ' ' is enough, since DizLines has turned each TAB into a blank by then.
bool IsBlankLine(const std::string& line) {
  return line.find_first_not_of(' ') == std::string::npos;
}

void DropTrailingBlanks(std::string* line) {
  size_t end = line->find_last_not_of(' ');
  line->resize(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

std::string PlainText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (size_t length = SequenceLength(text, pos)) {
      pos += length;
      continue;
    }
    char c = text[pos++];
    // The cast matters where char is signed: bytes from 0x80 on would be negative there and be
    // dropped.
    if (c == '\t' || static_cast<unsigned char>(c) >= 0x20) plain.push_back(c);
  }
  return plain;
}

std::vector<std::string> DizLines(std::string_view text) {
  // One line is there from the start, so lines.back() is valid before any line end is seen.
  std::vector<std::string> lines(1);
  for (size_t pos = 0; pos < text.size();) {
    // Plain text up to the next byte that asks for more, in one append.
    size_t plain = pos;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) >= 0x20) ++plain;
    lines.back().append(text, pos, plain - pos);
    pos = plain;
    if (pos == text.size()) break;
    char c = text[pos];
    if (c == kCtrlZ) break;
    if (size_t length = SequenceLength(text, pos)) {
      pos += length;
      continue;
    }
    ++pos;
    if (c == '\r' || c == '\n') {
      if (c == '\r') {
        while (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
      }
      DropTrailingBlanks(&lines.back());
      lines.emplace_back();
      continue;
    }
    if (c == '\t') c = ' ';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    lines.back().push_back(c);
  }
  DropTrailingBlanks(&lines.back());
  size_t begin = 0;
  while (begin < lines.size() && IsBlankLine(lines[begin])) ++begin;
  // The limit counts from the first line that is not blank, and blank lines at the end of that
  // window go afterwards, so fewer than 10 may be left.
  size_t end = std::min(lines.size(), begin + kMaxDizLines);
  while (end > begin && IsBlankLine(lines[end - 1])) --end;
  // Cut in place: the lines kept are moved, not copied.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(end), lines.end());
  // Only after the tail is cut: erasing the head first would shift the lines that end counts.
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(begin));
  return lines;
}

}  // namespace vorn
