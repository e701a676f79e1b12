#include "import/list_layout.h"

#include <algorithm>

#include "platform/dos/dos_name.h"

namespace vorn {
namespace {

// A line carries at most this many columns before its description.
constexpr size_t kMaxColumns = 8;
// The titles of the columns stand among a list's first lines.
constexpr size_t kHeadingLines = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool SameLetters(std::string_view text, std::string_view word) {
  return text.size() == word.size() && DosUpper(text) == word;
}

// Digits, or digits in groups of three after separators: 1234, 1,234, 1.234.567.
bool IsSize(std::string_view text) {
  if (AllDigits(text)) return text.size() <= 10;
  size_t first = text.find_first_of(",.");
  if (first == 0 || first > 3 || !AllDigits(text.substr(0, first))) return false;
  const char separator = text[first];
  for (size_t at = first; at < text.size(); at += 4) {
    if (text[at] != separator || !AllDigits(text.substr(at + 1, 3)) || text.size() < at + 4) {
      return false;
    }
  }
  return true;
}

// mm-dd-yy, mm/dd/yy, with a four-digit year, or yyyy-mm-dd.
bool IsDate(std::string_view text) {
  size_t first = text.find_first_of("-/");
  if (first == std::string_view::npos) return false;
  size_t second = text.find(text[first], first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view a = text.substr(0, first);
  std::string_view b = text.substr(first + 1, second - first - 1);
  std::string_view c = text.substr(second + 1);
  if (!AllDigits(a) || !AllDigits(b) || !AllDigits(c) || b.size() > 2) return false;
  if (a.size() == 4) return c.size() <= 2;
  return a.size() <= 2 && (c.size() == 2 || c.size() == 4);
}

bool IsMeridian(std::string_view text) {
  return SameLetters(text, "AM") || SameLetters(text, "PM") || SameLetters(text, "A") ||
         SameLetters(text, "P");
}

// hh:mm or hh:mm:ss, an "a", "p", "am" or "pm" written on or not.
bool IsTime(std::string_view text) {
  size_t digits = text.find_first_not_of("0123456789:");
  if (digits != std::string_view::npos) {
    if (!IsMeridian(text.substr(digits))) return false;
    text = text.substr(0, digits);
  }
  size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon > 2) return false;
  std::string_view rest = text.substr(colon + 1);
  if (rest.size() == 5 && rest[2] == ':')
    return AllDigits(rest.substr(0, 2)) && AllDigits(rest.substr(3));
  return rest.size() == 2 && AllDigits(rest);
}

bool ColumnOf(std::string_view token, ListColumn* column) {
  if (token == "|") {
    *column = ListColumn::kBar;
  } else if (IsDate(token)) {
    *column = ListColumn::kDate;
  } else if (IsTime(token)) {
    *column = ListColumn::kTime;
  } else if (IsSize(token)) {
    *column = ListColumn::kSize;
  } else {
    return false;
  }
  return true;
}

// Walks the tokens (runs of non-blanks) of one line.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line) {}

  // The next token, empty at the end of the line; not taken.
  std::string_view Peek() {
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    size_t end = pos_;
    while (end < line_.size() && line_[end] != ' ') ++end;
    return line_.substr(pos_, end - pos_);
  }
  void Take() { pos_ += Peek().size(); }
  // Takes the token that belongs to the column just taken: "bytes" after a
  // size, AM or PM after a time.
  void TakeCompanion(ListColumn column) {
    std::string_view next = Peek();
    if ((column == ListColumn::kSize && SameLetters(next, "BYTES")) ||
        (column == ListColumn::kTime && IsMeridian(next))) {
      Take();
    }
  }
  size_t position() const { return pos_; }

 private:
  std::string_view line_;
  size_t pos_ = 0;
};

bool IsDirectoryMark(std::string_view token) { return SameLetters(token, "<DIR>"); }

// The titles of a list's columns: "Name  Size  Date  Description".
bool IsColumnTitles(std::string_view line) {
  constexpr std::string_view kTitles[] = {"NAME",  "FILENAME", "FILE",       "SIZE",
                                          "BYTES", "LENGTH",   "DATE",       "TIME",
                                          "DESC",  "COMMENT",  "DESCRIPTION"};
  Tokens tokens(line);
  size_t words = 0;
  for (std::string_view word = tokens.Peek(); !word.empty(); word = tokens.Peek(), ++words) {
    tokens.Take();
    bool title = false;
    for (std::string_view known : kTitles) title = title || SameLetters(word, known);
    if (!title) return false;
  }
  return words >= 2;
}

// Takes the line's name; false when it is no 8.3 name.
bool TakeName(Tokens& tokens) {
  std::string_view name = tokens.Peek();
  tokens.Take();
  return IsValidShortName(name);
}

}  // namespace

void ListLayoutTally::Add(std::string_view line) {
  ++read_;
  if (with_columns_ == 0 && read_ <= kHeadingLines && IsColumnTitles(line)) heading_lines_ = read_;
  if (line.empty() || line[0] == ' ') return;
  Tokens tokens(line);
  if (!TakeName(tokens) || tokens.Peek().empty()) return;
  size_t places[kKinds];
  std::fill(std::begin(places), std::end(places), kMaxColumns);
  size_t columns = 0;
  ListColumn column;
  for (; columns < kMaxColumns; ++columns) {
    std::string_view token = tokens.Peek();
    if (IsDirectoryMark(token)) return;
    if (!ColumnOf(token, &column)) break;
    tokens.Take();
    tokens.TakeCompanion(column);
    size_t& place = places[static_cast<size_t>(column)];
    place = std::min(place, columns);
  }
  ++lines_;
  // A number alone may be the start of the text ("1987 Eagle C User's
  // Group"): a size counts beside another column only.
  if (columns == 0 || (columns == 1 && places[static_cast<size_t>(ListColumn::kSize)] == 0)) {
    return;
  }
  ++with_columns_;
  for (size_t kind = 0; kind < kKinds; ++kind) {
    if (places[kind] == kMaxColumns) continue;
    ++carried_[kind];
    positions_[kind] += places[kind];
  }
}

ListLayout ListLayoutTally::Layout() const {
  ListLayout layout;
  layout.heading_lines = heading_lines_;
  // A list whose lines mostly carry none has none: a date that starts a
  // few descriptions is their text.
  if (with_columns_ * 4 < lines_) return layout;
  for (size_t kind = 0; kind < kKinds; ++kind) {
    if (carried_[kind] != 0 && carried_[kind] * 2 >= with_columns_) {
      layout.columns.push_back(static_cast<ListColumn>(kind));
    }
  }
  // In the order they stand in: by their mean place.
  std::stable_sort(layout.columns.begin(), layout.columns.end(), [&](ListColumn a, ListColumn b) {
    size_t i = static_cast<size_t>(a);
    size_t j = static_cast<size_t>(b);
    return positions_[i] * carried_[j] < positions_[j] * carried_[i];
  });
  return layout;
}

ListLayout ReadListLayout(ListLines& in) {
  ListLayoutTally tally;
  while (!in.AtEnd()) {
    in.ReadNext();
    if (in.read_failed()) break;
    tally.Add(in.FIL().view().substr(0, in.stored_length()));
  }
  return tally.Layout();
}

ListEntryLine ReadEntryLine(const ListLayout& layout, std::string_view line) {
  ListEntryLine result;
  Tokens tokens(line);
  if (!TakeName(tokens)) return result;
  result.name_end = tokens.position();
  bool any = false;
  ListColumn column;
  for (ListColumn wanted : layout.columns) {
    std::string_view token = tokens.Peek();
    if (IsDirectoryMark(token)) return result;
    // A line may lack a column: the next is looked for at the same place.
    if (ColumnOf(token, &column) && column == wanted) {
      tokens.Take();
      tokens.TakeCompanion(column);
      any = true;
    }
  }
  if (IsDirectoryMark(tokens.Peek())) return result;
  if (tokens.Peek() == "|") {
    tokens.Take();
    tokens.Peek();
  }
  result.entry = true;
  result.heading = !layout.columns.empty() && !any && !tokens.Peek().empty();
  result.text_start = tokens.position() + 1;
  return result;
}

}  // namespace vorn
