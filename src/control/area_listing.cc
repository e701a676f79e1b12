/*
 * Turns the stored areas into lines for a terminal table or a tab-separated report. ListAreas
 * reads FILECFG.PRO, picks one of the two forms, sends its lines one by one through the caller's
 * `write` and reports oddities as notes. The table is made in two passes: the first measures the
 * widest value of each text column, the second cuts and pads each area to the widths that
 * FitWidths settles on. The report skips the measuring and escapes its texts instead.
 */
#include "control/area_listing.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "datafiles/area_config_file.h"
#include "datafiles/file_error_state.h"
#include "platform/dos/dos_error.h"
#include "ui/note_text.h"
#include "ui/terminal_glyphs.h"

namespace vorn {
namespace {

constexpr std::string_view kGap = "  ";
constexpr size_t kLevelWidth = 5;  // 65535
constexpr size_t kGroupWidth = 5;  // "Group" (255 at most)
// The narrowest a text column is cut to.
constexpr std::array<size_t, 3> kNarrowest = {8, 12, 12};

// The three text columns of an area: name, file directory, list file.
std::array<std::string_view, 3> TextsOf(const StoredArea& area) {
  // The views point into `area`, which must outlive them.
  return {area.name, area.file_dir, area.list_file};
}

// Widths for columns that want `wanted` within `room` in all: each gets what
// it wants while that is no more than an even share of what is left, the
// widest ones share the rest; none is cut below its narrowest.
std::array<size_t, 3> FitWidths(const std::array<size_t, 3>& wanted, size_t room) {
  std::array<size_t, 3> order = {0, 1, 2};
  // Narrowest first, so that what a small column leaves unused goes into the shares of the wider
  // ones.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a] < wanted[b]; });
  std::array<size_t, 3> widths{};
  size_t left = room;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t column = order[k];
    // For wants of 5, 40 and 60 in a room of 58 the shares are 58 / 3 = 19, 53 / 2 = 26 and 27 / 1
    // = 27, which gives widths of 5, 26 and 27: the room is used up.
    const size_t share = left / (order.size() - k);
    // The floor is itself capped by what the column wants. With a share of 6, a name that wants 20
    // gets 8, but one that wants 5 gets 5.
    widths[column] =
        std::max(std::min(wanted[column], share), std::min(wanted[column], kNarrowest[column]));
    // A floor can take more than is left; the min stops the unsigned value at 0 instead of letting
    // it wrap.
    left -= std::min(left, widths[column]);
  }
  return widths;
}

// `text` in at most `width` bytes: a name keeps its start, a path its drive
// and its end.
std::string Cut(std::string_view text, size_t width, bool path) {
  if (text.size() <= width) return std::string(text);
  constexpr std::string_view kDots = "...";
  constexpr size_t kPathStart = 3;  // "D:\"
  // Room for the drive, the dots and at least one byte of the end, 7 in all. A narrower path is
  // cut like a name.
  if (path && width >= kPathStart + kDots.size() + 1) {
    // At a width of 18 the end keeps 18 - 3 - 3 = 12 bytes.
    const size_t tail = width - kPathStart - kDots.size();
    return std::string(text.substr(0, kPathStart)) + std::string(kDots) +
           std::string(text.substr(text.size() - tail));
  }
  // Needs a width of at least 1. The widths from FitWidths meet that, as each column wants at
  // least its heading.
  return std::string(text.substr(0, width - 1)) + "~";
}

// The bytes as glyphs, padded with blanks to `width` columns (one a byte).
void AppendShown(std::string* line, std::string_view text, size_t width, bool utf8) {
  for (char c : text) line->append(Cp437Glyph(static_cast<uint8_t>(c), utf8));
  // Counts the bytes of `text`, not what was appended: a glyph may take several bytes in UTF-8 but
  // fills one column. The min keeps a text wider than `width` from wrapping the unsigned
  // difference.
  line->append(width - std::min(width, text.size()), ' ');
}

void AppendRight(std::string* line, std::string_view text, size_t width) {
  // A text wider than `width` is written whole and without padding.
  line->append(width - std::min(width, text.size()), ' ');
  line->append(text);
}

std::string TableLine(std::string_view number, size_t number_width,
                      const std::array<std::string, 3>& texts, std::string_view level,
                      std::string_view group, const std::array<size_t, 3>& widths, bool utf8) {
  std::string line;
  AppendRight(&line, number, number_width);
  line.append(kGap);
  AppendShown(&line, texts[0], widths[0], utf8);
  line.append(kGap);
  AppendRight(&line, level, kLevelWidth);
  line.append(kGap);
  AppendRight(&line, group, kGroupWidth);
  line.append(kGap);
  AppendShown(&line, texts[1], widths[1], utf8);
  line.append(kGap);
  // Width 0 means no padding, so lines do not end in blanks.
  AppendShown(&line, texts[2], 0, utf8);
  return line;
}

std::string Field(std::string_view text) {
  // The dash keeps an empty value visible between its tabs. Escaping turns a tab inside a value
  // into \x09, so it cannot start a new column.
  return text.empty() ? std::string("-") : EscapeNoteText(text);
}

}  // namespace

std::vector<std::string> AreaTableLines(const StoredAreas& stored, bool utf8) {
  const std::array<std::string, 3> headings = {"Area", "File directory", "List file"};
  std::array<size_t, 3> wanted{};
  // Starts from the headings, so a column of short values still has room for its title.
  for (size_t c = 0; c < wanted.size(); ++c) wanted[c] = headings[c].size();
  for (const StoredArea& area : stored.areas) {
    const std::array<std::string_view, 3> texts = TextsOf(area);
    for (size_t c = 0; c < wanted.size(); ++c) wanted[c] = std::max(wanted[c], texts[c].size());
  }
  // The count is also the highest area number, so its digits are enough for each row.
  const size_t number_width = std::to_string(stored.areas.size()).size();
  // Six columns have five gaps. With 121 areas this is 3 + 5 + 5 + 10 = 23, which leaves 56 for
  // the three texts.
  const size_t fixed = number_width + kLevelWidth + kGroupWidth + 5 * kGap.size();
  const std::array<size_t, 3> widths =
      FitWidths(wanted, kAreaTableWidth - std::min(kAreaTableWidth, fixed));

  std::vector<std::string> lines;
  lines.reserve(stored.areas.size() + 1);
  // The headings go in uncut, through the same TableLine as the rows, which keeps both aligned.
  lines.push_back(TableLine("#", number_width, headings, "Level", "Group", widths, utf8));
  size_t number = 0;
  for (const StoredArea& area : stored.areas) {
    const std::array<std::string_view, 3> texts = TextsOf(area);
    const std::array<std::string, 3> cut = {Cut(texts[0], widths[0], false),
                                            Cut(texts[1], widths[1], true),
                                            Cut(texts[2], widths[2], true)};
    lines.push_back(TableLine(std::to_string(++number), number_width, cut,
                              std::to_string(area.level), std::to_string(area.group), widths,
                              utf8));
  }
  return lines;
}

std::vector<std::string> AreaReportLines(const StoredAreas& stored) {
  std::vector<std::string> lines;
  lines.reserve(stored.areas.size() + 1);
  lines.push_back("#columns\tnumber\tarea\tlevel\tgroup\tfile directory\tlist file");
  size_t number = 0;
  for (const StoredArea& area : stored.areas) {
    lines.push_back(std::to_string(++number) + "\t" + Field(area.name) + "\t" +
                    std::to_string(area.level) + "\t" + std::to_string(area.group) + "\t" +
                    Field(area.file_dir) + "\t" + Field(area.list_file));
  }
  return lines;
}

std::string TrailingBytesNote(const StoredAreas& stored) {
  // Callers take an empty string to mean that the file ends on a record boundary.
  if (stored.trailing() == 0) return "";
  return std::string(AreaConfigFile::kName) + " is " + std::to_string(stored.size) +
         " bytes, no whole number of " + std::to_string(kFileAreaRecordSize) +
         "-byte records: read up to its last whole record (area " +
         std::to_string(stored.areas.size()) + "); the " + std::to_string(stored.trailing()) +
         " bytes after it are left out, and the BBS may read the areas askew";
}

int ListAreas(FileSystem& fs, bool as_report, bool utf8, const WriteLine& write, Notes& notes) {
  StoredAreas stored;
  if (int16_t error = ReadStoredAreas(fs, &stored); error != kDosOk) {
    notes.Note(std::string(AreaConfigFile::kName) + " cannot be read (" + DosErrorReason(error) +
               ")");
    return error;
  }
  int status = 0;
  // An empty file gets a note in place of a bare heading, yet the status stays 0. A report still
  // gets its #columns line, so a script finds the same format.
  if (stored.areas.empty() && !as_report) {
    notes.Note(std::string(AreaConfigFile::kName) + " holds no areas");
  } else {
    for (const std::string& line :
         as_report ? AreaReportLines(stored) : AreaTableLines(stored, utf8)) {
      // Stops at the first line that cannot be written, before any note on trailing bytes.
      if (!write(line)) return 1;
    }
  }
  // Comes after the lines: the whole records are listed even when the file has bytes left over.
  if (std::string note = TrailingBytesNote(stored); !note.empty()) {
    notes.Note(note);
    status = 1;
  }
  return status;
}

}  // namespace vorn
