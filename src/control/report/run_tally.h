#pragma once

// The summary's counts, taken directory by directory as the run visits them
// and at its end, with the notes that name what was left out.

#include <cstdint>
#include <string_view>

#include "control/report/run_counts.h"
#include "import/file_descriptions.h"
#include "import/process_directory.h"
#include "platform/dos/file_system.h"
#include "platform/dos/notes.h"

namespace vorn {

// What became of one directory the run came to.
struct DirectoryVisit {
  // Passed over by --skip-imported: FILECFG.PRO holds its area already.
  bool imported_before = false;
  // What processing it made, when it was not passed over.
  AreaOutcome area;
};

// Listed files not found, and areas with no entry, are named one by one up
// to this many; the summary counts them all.
constexpr uint64_t kNamedNotFound = 10;
constexpr uint64_t kNamedWithoutEntries = 10;

// Counts the visit of the directory `path` (trimmed) into `summary`, naming
// its listed files not found while fewer than kNamedNotFound were named.
void CountVisit(const DirectoryVisit& visit, std::string_view path, RunCounts& summary,
                Notes& notes);

// At the end of the walk: what the disc gave trouble with, and with
// --describe (`describing` not null) the archives whose FILE_ID.DIZ was not
// read, noted past those named on the way.
void CountEnd(const DiscTroubleCounts& problems, const DescriptionStats* describing,
              RunCounts& summary, Notes& notes);

// A disc not mounted, or the wrong /P or /F: the run made nothing.
bool NothingImported(const RunCounts& summary);
// The exit status of a run that completed: 1 when it made nothing or left
// something out, else 0.
int CompletedStatus(const RunCounts& summary);

// The notes after "Done!!!": the listed files not found past those named,
// and a run that imported nothing, below `start` (the /P directory) with the
// list `cd_list_name`.
void NoteAfterDone(const RunCounts& summary, std::string_view start, std::string_view cd_list_name,
                   Notes& notes);

}  // namespace vorn
