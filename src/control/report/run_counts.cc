/*
 * Turns the counters of a run into the sentences of its summary and decides which of them count as
 * a loss. SummaryLines builds the lines in a fixed order: what was made, what was left out, then
 * hints and warnings. Listed and Counted do the wording, dropping zero counts and choosing
 * singular or plural. LeftSomethingOut and LeftEntriesOut split the losses in two groups, by
 * whether directories or files were lost or only list entries.
 */
#include "control/report/run_counts.h"

#include <initializer_list>

#include "datafiles/import_file.h"
#include "datafiles/run_state.h"
#include "datafiles/text_file_name.h"
#include "scan/dir_queue.h"

namespace vorn {
namespace {

struct Count {
  uint64_t value;
  std::string one;   // the text after "1 "
  std::string many;  // the text after any other number
};

// These texts are built from the limits themselves, so the messages follow when a limit changes.
const std::string kPathLimit =
    std::to_string(decltype(RunState::CurrentPath)::kMaxLength) + " characters";
const std::string kQueueLimit = std::to_string(DirQueue::kMaxEntries) + "-directory limit";
const std::string kLineLimit = std::to_string(kFilRecordSize) + " characters";
const std::string kListNameLimit = std::to_string(TextFileName::kSize) + " characters";

std::string Counted(const Count& count) {
  // Only 1 takes the singular, so zero reads "0 areas".
  return std::to_string(count.value) + " " + (count.value == 1 ? count.one : count.many);
}

// "a, b and c" of the counts that are not zero; empty when all are.
std::string Listed(std::initializer_list<Count> counts) {
  // The zero counts are dropped before joining, because " and " must stand before the last part
  // that is really shown. With three parts left, i = 1 adds ", " and i = 2 adds " and "; with two,
  // i = 1 already adds " and ".
  std::vector<std::string> parts;
  for (const Count& count : counts) {
    if (count.value != 0) parts.push_back(Counted(count));
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

bool RunCounts::LeftSomethingOut() const {
  // The sum is zero only when none of these counters was raised. A new kind of loss has to be
  // added here and to the "left out" list in SummaryLines, or the status and the text would
  // disagree.
  return paths_too_long + past_queue_limit + list_names_too_long + links_outside + case_duplicates +
             disc_errors + lists_damaged !=
         0;
}

bool RunCounts::LeftEntriesOut() const {
  // Directories without a list and those imported before are not in this sum: they are told in the
  // first line but do not by themselves count as lost entries.
  return files_not_found + files_hidden + entries_without_description + lines_cut + words_cut +
             areas_without_entries !=
         0;
}

void AddDiscProblems(const DiscTroubleCounts& problems, RunCounts* summary) {
  // Adds to the counters instead of setting them, since the run may have counted disc errors of
  // its own: 1 held and 3 met give 4.
  summary->links_outside += problems.links_outside;
  summary->case_duplicates += problems.case_duplicates;
  summary->disc_errors += problems.disc_errors;
}

std::vector<std::string> SummaryLines(const RunCounts& summary, bool dry_run) {
  std::vector<std::string> lines;
  // This line is present even when all counts are zero, so the result is never empty.
  std::string made = Counted({summary.areas_made, "area", "areas"}) + " " +
                     (dry_run ? "would have been made" : "made") + ", " +
                     Counted({summary.entries_written, "entry", "entries"}) + " written";
  if (dry_run) made = "dry run: " + made;
  std::string passed = Listed({
      {summary.files_not_found, "listed file not found", "listed files not found"},
      {summary.files_hidden, "listed file hidden", "listed files hidden"},
      {summary.entries_without_description, "entry without a description",
       "entries without a description"},
      {summary.lines_cut, "list line over " + kLineLimit + " (cut)",
       "list lines over " + kLineLimit + " (cut)"},
      {summary.words_cut, "word longer than a line (cut)", "words longer than a line (cut)"},
      {summary.areas_without_entries, "area with no entry", "areas with no entry"},
      {summary.directories_without_list, "directory without a list", "directories without a list"},
      {summary.already_imported, "directory imported before", "directories imported before"},
  });
  lines.push_back(passed.empty() ? made : made + "; " + passed);

  // Holds the same seven counters as LeftSomethingOut, so this line appears when that function
  // returns true.
  std::string left_out = Listed({
      {summary.paths_too_long, "directory with a path over " + kPathLimit,
       "directories with a path over " + kPathLimit},
      {summary.past_queue_limit, "directory past the " + kQueueLimit,
       "directories past the " + kQueueLimit},
      {summary.list_names_too_long, "directory whose list name is over " + kListNameLimit,
       "directories whose list names are over " + kListNameLimit},
      {summary.links_outside, "link leading outside its drive",
       "links leading outside their drive"},
      {summary.case_duplicates, "name differing from another only in case",
       "names differing from others only in case"},
      {summary.disc_errors, "disc error", "disc errors"},
      {summary.lists_damaged, "CD list not read to its end", "CD lists not read to their end"},
  });
  if (!left_out.empty()) lines.push_back("left out: " + left_out);
  // The hint would be pointless in a run that already used --describe.
  if (!summary.describing && summary.entries_without_description != 0) {
    lines.push_back(
        "--describe keeps the entries without a description whose files are there, described "
        "from DESCRIPT.ION, FILE_ID.DIZ or DESC.SDI where they can be");
  }

  // Depends on the option and not on the counts, so a describing run that found no description
  // still says so.
  if (summary.describing) {
    std::string described =
        Counted({summary.lists_made, "list", "lists"}) + " " +
        (dry_run ? "would have been made" : "made") + " from their directories; descriptions " +
        "found: " + std::to_string(summary.described_from_descript_ion) + " in DESCRIPT.ION, " +
        std::to_string(summary.described_from_diz) + " in FILE_ID.DIZ or DESC.SDI; " +
        Counted({summary.written_without_description, "file", "files"}) + " listed without one";
    // Joins the line above instead of starting its own, and is left off when every archive could
    // be read.
    if (summary.archives_unread != 0) {
      described += "; " + Counted({summary.archives_unread, "archive", "archives"}) +
                   " whose FILE_ID.DIZ could not be read";
    }
    lines.push_back(described);
  }

  if (summary.without_journal) {
    lines.push_back(
        "run without a journal (--no-journal): a run cut off is not completed by "
        "the next, and --undo cannot take this one back");
  }
  if (summary.lists_appended != 0) {
    // The verb is part of the counted text, so that it agrees too: "1 list file already held lines
    // and was", "2 list files already held lines and were".
    lines.push_back(Counted({summary.lists_appended, "list file already held lines and was",
                             "list files already held lines and were"}) +
                    " appended to (the same /N prefix as an earlier import?)");
  }
  return lines;
}

}  // namespace vorn
