#pragma once

// The whole run: the banner, the switches, the tree of the CD collected
// breadth-first, and every collected directory handed to the processing in
// turn, then "Done!!!".

#include <string>
#include <string_view>

#include "import/process_directory.h"
#include "platform/directory_search.h"
#include "platform/notes.h"
#include "platform/read_ahead.h"
#include "ui/console.h"
#include "ui/screen.h"

namespace vorn {

// The banner's lines, each written with CR LF; the last one is empty.
std::string BannerText();

// Runs the job for the command tail: the tree is searched with `search`
// (the one `import` looks listed files up with, so each directory is read
// once), each directory processed by `import`. Returns the exit status of a run
// that was not ended early: 0, or 1 when a CD list file could not be read
// to its end or a switch value cannot be used. With `read_ahead`, the
// directories the run comes to next are read ahead where that pays.
int RunMain(std::string_view command_tail, DirectorySearch& search, AreaImport& import,
            Console& console, Screen& screen, Notes& notes, ReadAhead* read_ahead = nullptr);

}  // namespace vorn
