#pragma once

// Turns the CD's list (one file per line: a name, then a description) into
// the BBS list of the area:
//
//   the columns of datafiles/list_line_columns.h: name as found, size, date,
//   "[00]" and the first line of the wrapped description; further
//   description lines and carried continuation lines as " +" text.
//
// An entry line starts with a non-blank; its description runs from the first
// non-blank at or after the start column (or, with the list's own layout,
// after its columns) to the last non-blank of the line. The continuation
// lines that follow an entry line are that entry's: an entry that gives
// nothing takes them with it, and an entry line without text whose
// continuation lines have some is described by them. Entry lines that name
// the file of the line before make one entry with it, their text its
// continuation lines. A continuation line longer than a list line wraps
// onto further continuation lines at a blank.
//
// Entries without any text, or whose file is absent, give nothing; with
// descriptions to ask (--describe), every listed file that is there is
// written, taking the description found for it as if the list had held it:
// its first line at the start column, its further lines as continuation
// lines as they stand (a FILE_ID.DIZ keeps its shape), or none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/export_file.h"
#include "datafiles/list_lines.h"
#include "datafiles/tex_group.h"
#include "import/file_descriptions.h"
#include "import/list_layout.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/file_system.h"
#include "ui/console.h"

namespace vorn {

// What one list's conversion did.
struct ConversionResult {
  int16_t error = 0;           // 0, or the error of the append that failed
  size_t entries_written = 0;  // entries whose file was found and listed
  size_t files_not_found = 0;  // entries with text (or, describing, any) whose file is absent
  // Their names as the list gives them, each followed by a blank.
  std::string names_not_found;
  // Entries whose file is there but hidden or system, which DOS lists not,
  // and their names as the list gives them, each followed by a blank.
  size_t files_hidden = 0;
  std::string names_hidden;
  size_t without_description = 0;  // entries left out: nothing from the start column on
  size_t lines_cut = 0;            // lines longer than the FIL record: their rest is lost
  size_t words_cut = 0;            // words longer than a line, cut to fit
  // Entries given a description by --describe, by where it was found.
  size_t described_from_descript_ion = 0;
  size_t described_from_diz = 0;
  // Entries written without a description (describing).
  size_t written_without_description = 0;
};

// How entries without a description are treated: when not null, their
// files are described there, and every listed file that is there is written.
struct Describing {
  FileDescriptions* descriptions = nullptr;
};

// One entry of a list as read: its entry line and the continuation lines
// after it, held until the next entry line shows where it ends.
struct ListEntry {
  bool open = false;
  bool no_entry = false;  // no 8.3 name, or a directory: its lines are dropped
  // Its own layout's columns read, it has none: a heading unless its file is there.
  bool maybe_heading = false;
  std::string line;     // the entry line as stored
  size_t name_end = 0;  // the name field is the line's first name_end characters
  size_t s = 0;         // the description's positions (1-based); none when e < s
  size_t e = 0;
  // The continuation lines' texts; the first `continuations` are this entry's.
  std::vector<std::string> texts;
  size_t continuations = 0;
  bool continuation_text = false;  // one of them is not blank

  std::string_view name() const;
  bool has_text() const { return e >= s || continuation_text; }
  void AddContinuation(std::string_view text);
};

// The working variables of one list's conversion.
struct ConversionWork {
  bool EntrySeen = false;  // an entry has been met: continuation lines count from then on
  std::vector<std::string_view> DescLines;  // views into the FIL record
  FileInfo FindFileInfo;
};

// Converts list after list. Its scratch state is created once for the run
// and reused, so that no line allocates.
class FileListConverter {
 public:
  FileListConverter(DirectorySearch& search, Console& console)
      : search_(search), console_(console) {}

  // Converts every remaining line of `in` into `out`, looking each listed
  // file up in `dir_path` (ending in a backslash). Lines after a failed
  // append are not read.
  // With a `layout`, entry lines are read by it (--columns=auto) and the
  // start column is that of described text alone.
  ConversionResult ConvertFileList(ListLines& in, ExportFile& out, TexGroup& tex,
                                   std::string_view dir_path, size_t start_column,
                                   const Describing& describing = Describing(),
                                   const ListLayout* layout = nullptr);

 private:
  int16_t ConvertLine(std::string_view fil, size_t stored);
  int16_t ConvertEntryLine(std::string_view fil, size_t stored);
  // The entry held is written, or left out; the next line starts another.
  int16_t EndEntry();
  int16_t WriteEntry();
  // An entry without text, written when describing finds its file.
  int16_t WriteUndescribed();
  void Wrap(std::string_view text, size_t s, size_t e);
  // The found file's first line with DescLines, and their continuation lines.
  int16_t WriteFoundEntry();
  bool FindListedFile(std::string_view field);
  void CountNotFound();
  int16_t WriteLine(std::string_view text);
  int16_t WriteContinuation(std::string_view text);
  // " +" lines of `text`, wrapped at a blank where it is longer than one.
  int16_t WriteContinuationText(std::string_view text);

  DirectorySearch& search_;
  Console& console_;
  // Set for the list being converted.
  ExportFile* out_ = nullptr;
  TexGroup* tex_ = nullptr;
  size_t start_column_ = 0;
  Describing describing_;
  const ListLayout* layout_ = nullptr;
  size_t lines_read_ = 0;
  ConversionResult result_;

  ConversionWork work_;
  ListEntry entry_;
  std::vector<std::string_view> pieces_;  // of a continuation line being wrapped
  // The directory's path and the listed name looked up in it.
  std::string search_path_;
  size_t search_dir_length_ = 0;
  // The line being built.
  std::string text_;
  // A description found for an entry, and the entry line it makes.
  std::vector<std::string> described_;
  std::string described_line_;
  std::string continuation_;
};

}  // namespace vorn
