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
// Lines of one list often lack a column (no size, or no "|"), so the layout
// is the columns that at least half of the lines with columns carry, in the
// order they stand there, when a quarter of the lines with text after their
// name have columns at all. A number alone is no column: a description may
// start with one ("1987 Eagle C User's Group"). Each line's description
// starts after those of the layout's columns it has, and after a "|" that
// follows them.
//
// A line whose first word is no 8.3 name, one naming a directory (<DIR>),
// and the lines down to the titles of the columns are no entries. A line with text but none of the
// layout's columns may be a heading ("Name  Size  Date  Description"): the conversion takes it for
// one when it names no file that is there.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "datafiles/list_lines.h"

namespace vorn {

enum class ListColumn : uint8_t { kSize, kDate, kTime, kBar };

struct ListLayout {
  std::vector<ListColumn> columns;  // between the name and the description, in order
  // The list's first lines, up to the titles of its columns ("Name  Size
  // Date  Description") among its first 12 lines and above the first line
  // with columns: its heading.
  size_t heading_lines = 0;

  bool operator==(const ListLayout&) const = default;
};

// What an entry line is under a layout.
struct ListEntryLine {
  bool entry = false;     // false: no 8.3 name, or a directory: no entry at all
  bool heading = false;   // text, but none of the layout's columns
  size_t name_end = 0;    // the name is the line's first `name_end` characters
  size_t text_start = 0;  // 1-based: where its text starts (past the line's end: none)
};

// Counts the columns that a list's lines carry.
class ListLayoutTally {
 public:
  // One line of the list, its stored characters.
  void Add(std::string_view line);
  ListLayout Layout() const;

 private:
  static constexpr size_t kKinds = 4;
  size_t read_ = 0;  // lines of any kind
  size_t heading_lines_ = 0;
  size_t lines_ = 0;               // with text after an 8.3 name, no directory
  size_t with_columns_ = 0;        // of them, those that carry columns
  size_t carried_[kKinds] = {};    // by column: how many carry it
  size_t positions_[kKinds] = {};  // by column: the sum of its places among the columns
};

// The layout of the list `in`, read from its current line to its end.
ListLayout ReadListLayout(ListLines& in);

// The line `line` (its stored characters) read under `layout`.
ListEntryLine ReadEntryLine(const ListLayout& layout, std::string_view line);

}  // namespace vorn
