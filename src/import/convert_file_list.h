#pragma once

// Turns the CD's list (one file per line: a name, then a description) into
// the BBS list of the area:
//
//   the columns of datafiles/list_line_columns.h: name as found, size, date,
//   "[00]" and the first line of the wrapped description; further
//   description lines and carried continuation lines as " +" text.
//
// An entry line starts with a non-blank; its description runs from the first
// non-blank at or after the start column to the last non-blank of the line.
// Entries without a description or whose file is absent give nothing; with
// descriptions to ask (--describe), an entry without one whose file is there
// takes the description found for the file, as if the list had held it: its
// first line at the start column, its further lines as continuation lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/export_file.h"
#include "datafiles/list_lines.h"
#include "datafiles/tex_group.h"
#include "import/file_descriptions.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/file_system.h"
#include "ui/console.h"

namespace vorn {

// What one list's conversion did.
struct ConversionResult {
  int16_t error = 0;           // 0, or the error of the append that failed
  size_t entries_written = 0;  // entries whose file was found and listed
  size_t files_not_found = 0;  // entries with a description whose file is absent
  // Their names as the list gives them, each followed by a blank.
  std::string names_not_found;
  size_t without_description = 0;  // entries left out: nothing from the start column on
  size_t lines_cut = 0;            // lines longer than the FIL record: their rest is lost
  // Entries given a description by --describe, by where it was found.
  size_t described_from_descript_ion = 0;
  size_t described_from_diz = 0;
  // Entries of a made list written without a description.
  size_t written_without_description = 0;
};

// How entries without a description are treated.
struct Describing {
  // Where such an entry's file is described; none when null.
  FileDescriptions* descriptions = nullptr;
  // An entry that finds no description is written all the same (every file
  // of a made list is listed).
  bool list_every_file = false;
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
  ConversionResult ConvertFileList(ListLines& in, ExportFile& out, TexGroup& tex,
                                   std::string_view dir_path, size_t start_column,
                                   const Describing& describing = Describing());

 private:
  int16_t ConvertLine(std::string_view fil, size_t stored);
  int16_t ConvertContinuation(std::string_view fil);
  int16_t ConvertEntry(std::string_view fil, size_t stored);
  // An entry line without a description: `line_start` is the line up to
  // the start column.
  int16_t ConvertUndescribed(std::string_view line_start, std::string_view name);
  // The found file's first line with DescLines, and their continuation lines.
  int16_t WriteFoundEntry();
  bool FindListedFile(std::string_view field);
  int16_t WriteLine(std::string_view text);
  int16_t WriteContinuation(std::string_view text);

  DirectorySearch& search_;
  Console& console_;
  // Set for the list being converted.
  ExportFile* out_ = nullptr;
  TexGroup* tex_ = nullptr;
  size_t start_column_ = 0;
  Describing describing_;
  ConversionResult result_;

  ConversionWork work_;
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
