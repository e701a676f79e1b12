#pragma once

// What a run did and what it left out, counted as it goes and told in a few
// lines on standard error at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"

namespace vorn {

struct RunCounts {
  // What was made.
  uint64_t areas_made = 0;
  uint64_t entries_written = 0;
  // Entries of the CD's lists left out, by cause.
  uint64_t files_not_found = 0;  // listed, but not in the directory
  uint64_t files_hidden = 0;     // listed and there, but hidden or system
  uint64_t entries_without_description = 0;
  uint64_t lines_cut = 0;  // lines longer than a list line is read: their rest is lost
  uint64_t words_cut = 0;  // words longer than a BBS list line, cut onto the next
  uint64_t directories_without_list = 0;
  uint64_t areas_without_entries = 0;  // made, and their list got no entry
  uint64_t already_imported = 0;       // passed over by --skip-imported
  uint64_t lists_appended = 0;         // list files that held lines already
  // --describe: lists made from their directories, descriptions found by
  // source, made entries without one, archives whose FILE_ID.DIZ was not read.
  bool describing = false;
  // --no-journal: the run kept no journal.
  bool without_journal = false;
  uint64_t lists_made = 0;
  uint64_t described_from_descript_ion = 0;
  uint64_t described_from_diz = 0;
  uint64_t written_without_description = 0;
  uint64_t archives_unread = 0;
  // What was left out, by the limit or the fault that left it out.
  uint64_t paths_too_long = 0;       // deeper than a DOS path can name
  uint64_t past_queue_limit = 0;     // beyond the number of directories a run takes
  uint64_t list_names_too_long = 0;  // the CD list's path would be cut
  uint64_t links_outside = 0;        // links leading outside their drive
  uint64_t case_duplicates = 0;      // host names that differ only in case
  uint64_t disc_errors = 0;          // directories or files the disc failed to give
  uint64_t lists_damaged = 0;        // CD lists that could not be read to their end

  // True when something the run should have imported is not in the BBS:
  // the run then ends with status 1.
  bool LeftSomethingOut() const;
  // True when entries of the CD's lists were left out, or an area got
  // none: told on standard error whatever the terminal and --quiet, though
  // the status stays 0.
  bool LeftEntriesOut() const;
};

// Adds what the file system met on the disc (links leading out, names that
// differ only in case, disc errors) to the summary's counts.
void AddDiscProblems(const DiscTroubleCounts& problems, RunCounts* summary);

// The summary's lines, without prefix or line end. `dry_run` words it as
// what would have been made.
std::vector<std::string> SummaryLines(const RunCounts& summary, bool dry_run);

}  // namespace vorn
