#pragma once

// The layout of a list whose columns are read from the list itself
// (--columns=auto). Real lists put columns between the name and the
// description: a size (digits, with or without thousands separators, maybe
// followed by "bytes"), a date (mm-dd-yy, mm/dd/yy, with a four-digit year,
// or yyyy-mm-dd), a time (hh:mm, maybe with seconds and AM or PM) and a "|"
// mark, in an order of their own:
//
//   00-INDEX.TXT   README.TXT     123183  01-27-94  Readme file
//   BFDS           2all.zip  12/15/2010 06:34 PM  11258 Bytes
//   mixed          OUTLINE.SDA  16384 05-20-93 | C128 Make outlines
//
// The layout is the order of columns most of the list's entry lines carry;
// each line's description starts after them. A line whose first column is no
// 8.3 name, one naming a directory (<DIR>), and one that lacks the layout's
// first column (a heading such as "Name  Size  Date") is no entry.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datafiles/list_lines.h"

namespace vorn {

enum class ListColumn : uint8_t { kSize, kDate, kTime, kBar };

struct ListLayout {
  std::vector<ListColumn> columns;  // between the name and the description, in order

  bool operator==(const ListLayout&) const = default;
};

// What an entry line is under a layout.
struct ListEntryLine {
  bool entry = false;     // false: a heading or a directory, no entry at all
  size_t name_end = 0;    // the name is the line's first `name_end` characters
  size_t text_start = 0;  // 1-based: where its text starts (past the line's end: none)
};

// Counts the orders of columns that a list's lines carry.
class ListLayoutTally {
 public:
  // One line of the list, its stored characters.
  void Add(std::string_view line);
  // The order most entry lines carry (of two as common, the one met first);
  // no columns when no line is an entry.
  ListLayout Layout() const;

 private:
  struct Seen {
    uint32_t code;  // the columns, kColumnBits each, the first lowest
    size_t count;
  };
  std::vector<Seen> seen_;
};

// The layout of the list `in`, read from its current line to its end.
ListLayout ReadListLayout(ListLines& in);

// The line `line` (its stored characters) read under `layout`.
ListEntryLine ReadEntryLine(const ListLayout& layout, std::string_view line);

}  // namespace vorn
