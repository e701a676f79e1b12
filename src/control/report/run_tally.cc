/*
 * Adds the outcome of one directory at a time to the run's counts and turns what was left out into
 * notes, naming a limited number. CountVisit runs for a directory visited, CountEnd after the
 * walk, and NoteAfterDone last, because it works out from the final totals how many were never
 * named. The RunCounts passed in is all that links these calls.
 */
#include "control/report/run_tally.h"

#include <string>

namespace vorn {

void CountVisit(const DirectoryVisit& visit, std::string_view path, RunCounts& summary,
                Notes& notes) {
  if (visit.imported_before) {
    ++summary.already_imported;
    return;
  }
  const AreaOutcome& outcome = visit.area;
  switch (outcome.area) {
    case AreaOutcome::Area::kMade:
      ++summary.areas_made;
      break;
    case AreaOutcome::Area::kNoList:
      ++summary.directories_without_list;
      break;
    case AreaOutcome::Area::kListNameTooLong:
      ++summary.list_names_too_long;
      break;
    // A refused area returns before anything is added, so its missing or hidden files do not enter
    // the totals.
    case AreaOutcome::Area::kRefused:
      return;
  }
  // Each name is followed by a blank.
  std::string_view names = outcome.names_not_found;
  // Starts from the files not found in earlier directories, which makes the limit one for the
  // whole run. With 2 counted before and 12 names here, `named` goes from 2 to 9 and eight names
  // are noted.
  for (uint64_t named = summary.files_not_found; named < kNamedNotFound && !names.empty();
       ++named) {
    size_t end = names.find(' ');
    notes.Note("listed file " + std::string(path) + std::string(names.substr(0, end)) +
               " is not in its directory: left out");
    // If no blank follows the last name, the rest is taken whole and the loop ends.
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  }
  if (outcome.area == AreaOutcome::Area::kMade && outcome.entries_written == 0) {
    // The count goes up whether or not a note is made: the first ten such areas are named, the
    // eleventh is only counted.
    if (summary.areas_without_entries++ < kNamedWithoutEntries) {
      const uint64_t left =
          outcome.files_not_found + outcome.files_hidden + outcome.without_description;
      notes.Note("the area of " + std::string(path) + " has no entry: " +
                 (left == 0
                      ? std::string("its list names no file")
                      : "the " + std::to_string(left) +
                            (left == 1 ? " entry of its list was" : " entries of its list were") +
                            " left out"));
    }
  }
  std::string_view hidden = outcome.names_hidden;
  // Hidden files have the same limit as files not found but use it up separately.
  for (uint64_t named = summary.files_hidden; named < kNamedNotFound && !hidden.empty(); ++named) {
    size_t end = hidden.find(' ');
    notes.Note("listed file " + std::string(path) + std::string(hidden.substr(0, end)) +
               " is hidden or a system file, which DOS does not list: left out");
    hidden.remove_prefix(end == std::string_view::npos ? hidden.size() : end + 1);
  }
  // The totals may grow only after both loops above, which read them as the number already named.
  summary.files_hidden += outcome.files_hidden;
  summary.files_not_found += outcome.files_not_found;
  summary.entries_without_description += outcome.without_description;
  summary.lines_cut += outcome.lines_cut;
  summary.words_cut += outcome.words_cut;
  summary.entries_written += outcome.entries_written;
  if (outcome.list_made) ++summary.lists_made;
  summary.described_from_descript_ion += outcome.described_from_descript_ion;
  summary.described_from_diz += outcome.described_from_diz;
  summary.written_without_description += outcome.written_without_description;
  if (outcome.list_read_failed) ++summary.lists_damaged;
  if (outcome.list_appended) ++summary.lists_appended;
}

void CountEnd(const DiscTroubleCounts& problems, const DescriptionStats* describing,
              RunCounts& summary, Notes& notes) {
  AddDiscProblems(problems, &summary);
  // Without --describe there are no statistics, and the archive figures in the summary stay
  // untouched.
  if (describing == nullptr) return;
  summary.describing = true;
  summary.archives_unread = describing->archives_unread;
  if (summary.archives_unread > FileDescriptions::kNamedUnread) {
    notes.Note("no FILE_ID.DIZ read from " +
               std::to_string(summary.archives_unread - FileDescriptions::kNamedUnread) +
               " more archives: they are listed without that description");
  }
}

bool NothingImported(const RunCounts& summary) {
  // An area passed over or a list name too long still shows that a list was found, so the advice
  // about a wrong /P or /F would mislead.
  return summary.areas_made + summary.already_imported + summary.list_names_too_long == 0;
}

int CompletedStatus(const RunCounts& summary) {
  return NothingImported(summary) || summary.LeftSomethingOut() ? 1 : 0;
}

void NoteAfterDone(const RunCounts& summary, std::string_view start, std::string_view cd_list_name,
                   Notes& notes) {
  // The comparison also keeps the unsigned subtraction from wrapping. With 14 files and a limit of
  // 10, the note speaks of 4 more.
  if (summary.files_hidden > kNamedNotFound) {
    notes.Note(std::to_string(summary.files_hidden - kNamedNotFound) +
               " more listed files are hidden or system files: left out");
  }
  if (summary.files_not_found > kNamedNotFound) {
    notes.Note(std::to_string(summary.files_not_found - kNamedNotFound) +
               " more listed files are not in their directories: left out");
  }
  if (summary.areas_without_entries > kNamedWithoutEntries) {
    notes.Note(std::to_string(summary.areas_without_entries - kNamedWithoutEntries) +
               " more areas have no entry");
  }
  if (NothingImported(summary)) {
    notes.Note("nothing was imported: no directory below " + std::string(start) + " holds a list " +
               std::string(cd_list_name) +
               " (is the disc mounted there, and are /P and /F right?)");
  }
}

}  // namespace vorn
