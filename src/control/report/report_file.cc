/*
 * Turns what became of a directory into one tab-separated line and appends it to the report,
 * framed by header lines and an end line. The free functions build text from a ReportedDirectory,
 * and ReportFile passes that text to its LineFile. A run calls Open, then Start, then Reached
 * before and Directory after the work on a directory, and End last. The started_ and ended_ flags
 * keep the header and the end line from being written twice. The mutex guards current_, which the
 * thread that ends the run on a signal reads too.
 */
#include "control/report/report_file.h"

#include <iterator>

#include "datafiles/import_file.h"
#include "datafiles/text_file_name.h"
#include "platform/dos/dos_error.h"
#include "platform/host_files/host_error.h"
#include "platform/host_process/exit_signals.h"
#include "platform/host_process/wall_clock.h"
#include "platform/paths/drive_map.h"
#include "ui/note_text.h"

namespace vorn {
namespace {

constexpr std::string_view kColumns[] = {
    "number",  "directory", "outcome",         "area",     "list file",
    "entries", "not found", "names not found", "left out",
};

// A field as it is written: escaped, and "-" for none.
std::string Field(std::string_view text) {
  // The "-" keeps two tabs from standing side by side, so a reader that merges blanks still counts
  // the columns right.
  return text.empty() ? std::string("-") : EscapeNoteText(text);
}

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// imported_before is tested first because such a directory may come without an outcome; past that
// test the outcome must not be null.
std::string_view OutcomeWord(const ReportedDirectory& directory) {
  if (directory.imported_before) return "imported before";
  switch (directory.outcome->area) {
    case AreaOutcome::Area::kMade:
      // An appended list wins over a made one: with both flags set the word is "appended".
      if (directory.outcome->list_appended) return "appended";
      return directory.outcome->list_made ? "made from its files" : "made";
    case AreaOutcome::Area::kNoList:
      return "no list";
    case AreaOutcome::Area::kListNameTooLong:
      return "list name too long";
    case AreaOutcome::Area::kRefused:
      return "refused";
  }
  return "";
}

// Gives either the one reason why no area was made or, for a made area, its losses joined by "; ".
// The text is not escaped here: DirectoryLine passes it through Field, which also turns an empty
// result into "-".
std::string LeftOut(const ReportedDirectory& directory) {
  const std::string list(directory.cd_list_name);
  if (directory.imported_before) return "FILECFG.PRO holds its area from an earlier run";
  const AreaOutcome& outcome = *directory.outcome;
  switch (outcome.area) {
    case AreaOutcome::Area::kNoList:
      return "no " + list + " that could be read";
    case AreaOutcome::Area::kListNameTooLong:
      return "the name of its " + list + " is over " + std::to_string(TextFileName::kSize) +
             " characters";
    case AreaOutcome::Area::kRefused:
      return "the checks before the first write stopped the run";
    case AreaOutcome::Area::kMade:
      break;
  }
  std::string text;
  if (outcome.files_hidden != 0) {
    // The names end in a blank, which would show before the bracket: "A.ZIP B.ZIP " becomes "2
    // files hidden (A.ZIP B.ZIP)".
    std::string_view names = outcome.names_hidden;
    while (!names.empty() && names.back() == ' ') names.remove_suffix(1);
    text = Counted(outcome.files_hidden, "file", "files") + " hidden (" + std::string(names) + ")";
  }
  if (outcome.without_description != 0) {
    if (!text.empty()) text += "; ";
    text += Counted(outcome.without_description, "entry", "entries") + " without a description";
  }
  if (outcome.lines_cut != 0) {
    if (!text.empty()) text += "; ";
    text += "the rest of " + Counted(outcome.lines_cut, "line", "lines") + " over " +
            std::to_string(kFilRecordSize) + " characters";
  }
  if (outcome.list_read_failed) {
    if (!text.empty()) text += "; ";
    text += "the rest of " + list + ": reading it failed";
    // Zero means the host gave no reason, so the brackets are left off.
    if (outcome.list_read_error != 0) text += " (" + HostReason(outcome.list_read_error) + ")";
  }
  return text;
}

// Bytes from 0x80 up match no range, whether char is signed or not, so a word that holds one is
// quoted.
bool PlainShellByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("/:._=,+@%-").find(c) != std::string_view::npos;
}

}  // namespace

std::span<const std::string_view> ReportColumns() { return kColumns; }

std::string DirectoryLine(const ReportedDirectory& directory) {
  // Takes the place of a null outcome so that the code below can read it freely. It is static
  // because the copy keeps a pointer to it.
  static const AreaOutcome kNone;
  ReportedDirectory shown = directory;
  if (shown.outcome == nullptr) shown.outcome = &kNone;
  const AreaOutcome& outcome = *shown.outcome;
  const bool made = !shown.imported_before && outcome.area == AreaOutcome::Area::kMade;
  std::string_view names = outcome.names_not_found;
  while (!names.empty() && names.back() == ' ') names.remove_suffix(1);

  const std::string fields[] = {
      std::to_string(shown.number),
      Field(shown.path),
      std::string(OutcomeWord(shown)),
      Field(made ? shown.name : ""),
      Field(made ? std::string_view(outcome.list_file) : ""),
      std::to_string(outcome.entries_written),
      std::to_string(outcome.files_not_found),
      Field(names),
      Field(LeftOut(shown)),
  };
  // Only the number of fields is checked. Their order must be kept in step with kColumns by hand.
  static_assert(sizeof(fields) / sizeof(fields[0]) == std::size(kColumns),
                "a field for every column the #columns line names");
  std::string line;
  for (const std::string& field : fields) {
    // An empty line means the first field, since that field is a number and so is never empty
    // itself.
    if (!line.empty()) line.push_back('\t');
    line.append(field);
  }
  return line;
}

std::string ShellWords(int argc, const char* const* argv) {
  std::string words;
  for (int i = 0; i < argc; ++i) {
    std::string_view word = argv[i];
    if (i > 0) words.push_back(' ');
    // An empty word starts as not plain, so it is written as '' and does not vanish from the
    // command.
    bool plain = !word.empty();
    for (char c : word) plain = plain && PlainShellByte(c);
    if (plain) {
      words.append(word);
      continue;
    }
    words.push_back('\'');
    for (char c : word) {
      if (c == '\'') {
        // Nothing can be escaped within single quotes, so the quote is closed, an escaped one
        // written and a new one opened: it's becomes 'it'\''s'.
        words.append("'\\''");
      } else {
        words.push_back(c);
      }
    }
    words.push_back('\'');
  }
  return words;
}

int16_t ReportFile::Open(const std::string& path, std::unique_ptr<ReportFile>* report,
                         std::string* why) {
  std::unique_ptr<LineFile> file;
  int host_error = 0;
  int16_t error = LineFile::Open(path, &file, &host_error);
  // The host's reason is preferred; the DOS text serves when there is none. On failure *report
  // keeps what it held.
  if (error != kDosOk) {
    *why = host_error != 0 ? HostReason(host_error) : std::string(DosErrorText(error));
    return error;
  }
  std::string where;
  if (file->is_standard_output()) {
    where = "standard output";
  } else if (!path.empty() && path[0] == '/') {
    where = path;
  } else {
    where = DriveMap::WorkingDirectory() + "/" + path;
  }
  // The constructor is private, so std::make_unique could not call it.
  report->reset(new ReportFile(std::move(file), std::move(where)));
  return kDosOk;
}

void ReportFile::Write(std::string_view line) { file_->Append(line); }

void ReportFile::Start(std::string_view command, std::string_view disc) {
  if (started_) return;
  started_ = true;
  Write("#run\t" + LocalTimeNow() + "\t" + Field(command) + "\t" + Field(disc));
  std::string columns = "#columns";
  for (std::string_view column : kColumns) columns.append("\t").append(column);
  Write(columns);
}

void ReportFile::Reached(size_t number, std::string_view path) {
  std::string text = "in directory " + std::to_string(number) + " " + Field(path);
  // The text is built before the lock is taken, and the old one is freed after its release, so the
  // lock covers only the swap.
  std::lock_guard<std::mutex> lock(current_mutex_);
  current_.swap(text);
}

void ReportFile::Directory(const ReportedDirectory& directory) {
  // The line goes out before the name is cleared. In the other order, a run ended in between would
  // name the directory nowhere.
  Write(DirectoryLine(directory));
  std::lock_guard<std::mutex> lock(current_mutex_);
  current_.clear();
}

std::string ReportFile::EndLine(int status, std::string_view how, std::string_view summary) {
  std::string line = "#end\t" + std::to_string(status) + "\t" + std::string(how);
  {
    // current_ was escaped in Reached and shares the column of `how`, which goes in as given and
    // so must hold no tab.
    std::lock_guard<std::mutex> lock(current_mutex_);
    if (!current_.empty()) line.append(" ").append(current_);
  }
  return line + "\t" + Field(summary);
}

void ReportFile::End(int status, std::string_view how, std::string_view summary) {
  if (ended_) return;
  // Gives a run that ends before its header one with "-" for command and disc; after an earlier
  // Start this does nothing.
  Start("-", "-");
  ended_ = true;
  Write(EndLine(status, how, summary));
}

void ReportFile::EndBySignal(int signal_number, int timeout_ms) {
  if (ended_ || !started_) return;
  ended_ = true;
  // The status follows the shell's rule for a process ended by a signal: signal 15 gives 143. The
  // empty summary becomes "-".
  file_->AppendOnTheWayOut(
      EndLine(128 + signal_number, "ended by " + EndingSignalName(signal_number), ""), timeout_ms);
}

}  // namespace vorn
