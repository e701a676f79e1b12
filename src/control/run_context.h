#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_files.h"
#include "platform/directory_search.h"
#include "platform/file_system.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The working variables of the per-directory processing: created once per
// run, each assigned before it is read.
struct ConversionWork {
  bool EntrySeen = false;
  std::vector<std::string_view> DescLines;  // views into the FIL record
  FileInfo FindFileInfo;
  // Reused buffers, so that no line allocates: the directory's path and the
  // listed name looked up in it, and the text being built.
  std::string search_path;
  size_t search_dir_length = 0;
  std::string text;
};

// What the run works with besides its RunState.
struct RunContext {
  RunContext(FileSystem& file_system, Console& out, Screen& shown_on)
      : fs(file_system), search(file_system), data(file_system), console(out), screen(shown_on) {}

  FileSystem& fs;
  DirectorySearch search;
  DataFiles data;
  Console& console;
  Screen& screen;
  ConversionWork work;
  // A CD list file could not be read to its end: the run ends with status 1.
  bool list_read_failed = false;
};

}  // namespace vorn
