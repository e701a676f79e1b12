#include "control/program.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/area_commands.h"
#include "control/help_text.h"
#include "control/journal_slots.h"
#include "control/report/progress_line.h"
#include "control/report/report_file.h"
#include "control/run_drives.h"
#include "control/run_main.h"
#include "control/switches.h"
#include "datafiles/data_files.h"
#include "import/file_descriptions.h"
#include "import/process_directory.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dry_run_file_system.h"
#include "platform/dos/watched_file_system.h"
#include "platform/drives/host_file_system.h"
#include "platform/host_files/output_stream.h"
#include "platform/host_files/run_lock.h"
#include "platform/host_process/disc_name_mounts.h"
#include "platform/host_process/thread_clock.h"
#include "platform/paths/drive_map.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/run_output.h"

namespace vorn {
namespace {

constexpr size_t kReadAheadThreads = 8;
// The directories a worker's file system keeps resolved: enough for the
// parents of the directories it reads next.
constexpr size_t kWorkerResolved = 64;

int WriteToStandardOutput(const std::string& text) {
  OutputStream out(1, 0);
  out.Write(text);
  out.Flush();
  return out.failed() ? 1 : 0;
}

// The host's pieces of a run: the drive map, the file system over it, the
// workers that read ahead for it and the lock of the BBS's directory. Torn
// down in reverse: the workers stop before the file system they feed goes.
struct HostPieces {
  std::map<char, std::string> drives;
  std::unique_ptr<HostFileSystem> host;
  std::unique_ptr<ReadAhead> read_ahead;
  // Held to the end of the run's writes; a run ended early keeps it until
  // the process is gone.
  RunLock lock;
};

// False, the reason noted, when the drives cannot be mapped.
bool MakeHostPieces(const LongOptions& options, Notes& notes, HostPieces* pieces) {
  std::map<char, std::string>& drives = pieces->drives;
  if (!RunDrives(options.dosbox_conf, options.dosbox_conf_default, notes, &drives)) return false;
  pieces->host = std::make_unique<HostFileSystem>(
      drives, DriveMap::WorkingDirectory(), [&notes](std::string_view line) { notes.Note(line); });
  // Its workers read through file systems of their own, and say nothing:
  // the run takes only what they read without a word, and meets every
  // failure itself. Their drives are the run's, each path resolved once.
  pieces->read_ahead = std::make_unique<ReadAhead>(
      [drive_map = DriveMap(pieces->host->drive_map(), nullptr), cwd = pieces->host->cwd(),
       spellings = pieces->host->spellings(),
       describe = options.describe](WorkSharing& sharing) -> ReadAhead::Fetch {
        auto worker = std::make_shared<HostFileSystem>(drive_map, cwd, nullptr);
        worker->ShareSpellings(spellings);
        worker->KeepResolved(kWorkerResolved);
        worker->ShareWorkThrough(&sharing);
        if (describe) worker->DescribeAhead();
        return [worker](std::string_view dir, std::string_view list_name, FetchedDirectory* out) {
          worker->Fetch(dir, list_name, out);
        };
      },
      options.no_read_ahead ? 0 : kReadAheadThreads, ReadAhead::StartOnThisHost());
  if (options.describe) pieces->read_ahead->FetchEveryDirectory();
  pieces->host->UseReadAhead(pieces->read_ahead.get());
  pieces->host->ShareWorkThrough(&pieces->read_ahead->ForRun());
  return true;
}

SummarySettings SummarySettingsFor(const LongOptions& options) {
  SummarySettings settings;
  settings.quiet = options.quiet;
  settings.dry_run = options.dry_run;
  settings.error_is_terminal = StandardErrorIsTerminal();
  return settings;
}

// The disc of the command tail for the report's "#run" line: the /P value
// and the host directory or image of its drive.
std::string DiscOf(std::string_view tail, const std::map<char, std::string>& drives) {
  RunState state;
  ReadCommandLine(state, tail);
  if (FindSwitch(state, "/P") == 0) return "";
  std::string disc(SwitchValue(state, "/P"));
  if (disc.size() < 2 || disc[1] != ':') return disc;
  auto drive = drives.find(disc[0]);
  return disc + (drive == drives.end() ? " (no such drive)" : " on " + drive->second);
}

// What the run reads of the files of every directory of the disc: its
// list file, DESCRIPT.ION where descriptions or area names come from it,
// and with --describe each archive's FILE_ID.DIZ. A drive that must pass
// through its whole medium to reach a file keeps them as it passes.
FilesRead FilesReadInEveryDirectory(const CommandLineArguments& arguments) {
  FilesRead read;
  RunState state;
  ReadCommandLine(state, CommandTail(arguments.dos_arguments));
  std::string problem;
  if (HasRequiredSwitches(state) && ReadSwitches(state, &problem)) {
    read.names.emplace_back(state.CdListName.value());
  }
  if (arguments.options.describe || arguments.options.area_names == "described") {
    read.names.emplace_back(FileDescriptions::kDescriptIonName);
  }
  read.archives_diz = arguments.options.describe;
  return read;
}

// How the run ended, for the report's "#end" line.
std::string_view HowItEnded(const RunOutcome& outcome) {
  if (!outcome.checked) return "nothing imported";
  return outcome.completed ? "completed" : "ended early";
}

// Opens the --report file, when there is one: 0, or the status the program
// ends with, told.
int16_t OpenReportFile(const LongOptions& options, std::unique_ptr<ReportFile>* file) {
  if (options.report.empty()) return 0;
  std::string why;
  int16_t error = ReportFile::Open(options.report, file, &why);
  if (error != 0) {
    Diagnose("the report " + options.report + " cannot be opened (" + why +
             "): nothing was imported");
  }
  return error;
}

// The report file hears of every directory and ends with the run, however
// it ends.
void EndReportFileWithRun(ReportFile& file, bool dry_run, RunOutput& output, Notes& notes,
                          RunOutcome& outcome) {
  outcome.file = &file;
  // Before the summary, which says where the report is.
  AtEndRun([&file, &outcome, dry_run] {
    const int status = outcome.completed ? outcome.status : EndRunStatus();
    file.End(status, HowItEnded(outcome), JoinedSummary(outcome, dry_run));
  });
  output.OnSignalEnd([&file](int signal_number) { file.EndBySignal(signal_number, kExitWriteMs); });
  if (file.cut_partial_line()) {
    notes.Note("the report " + file.where() +
               " ended in a line cut short (a run killed while it wrote it): cut back to its "
               "last whole line");
  }
}

}  // namespace

int RunOnHost(const CommandLineArguments& arguments, const RunHost& host, RunOutcome& outcome) {
  const LongOptions& options = arguments.options;
  // Before anything is shown or written: a names file that cannot be used
  // stops the run as a bad option does.
  AreaNameRule area_names;
  if (std::string problem; !ReadAreaNameRule(options.area_names, &area_names, &problem)) {
    host.notes.Note(problem);
    return 1;
  }
  if (!options.columns.empty() && options.columns != "auto") {
    host.notes.Note("--columns takes auto, not " + options.columns +
                    " (/C gives the start column of every list)");
    return 1;
  }
  // A dry run sees the files as they are and keeps none of its writes.
  std::unique_ptr<DryRunFileSystem> dry;
  if (options.dry_run) dry = std::make_unique<DryRunFileSystem>(host.fs);
  FileSystem& fs = dry ? static_cast<FileSystem&>(*dry) : host.fs;

  // The run's pieces: the declared files, one search for the tree and for
  // the listed files alike (the listing read for a directory's lookups
  // serves the scan below it, so each directory is read once), and the
  // processing of one directory that works with them.
  DataFiles data(fs);
  // FILECFG.PRO locked no longer than one batch of the journal's, nor than
  // AreaConfigFile::kHeldAtMost at a time where a timer can let it go.
  data.area_config_file.HoldBetweenRecords(kSlotsPerBatch, host.threads_of_its_own);
  DirectorySearch search(fs, host.creations);
  AreaImport import(data, search, host.console, host.screen, host.notes);
  if (options.wait) import.WaitForLockedLists();
  PrepareScreen(host.screen);
  RunParts parts{fs,
                 data,
                 search,
                 import,
                 host.console,
                 host.screen,
                 host.notes,
                 area_names,
                 host.read_ahead,
                 host.lock_bbs,
                 host.directories_ahead,
                 host.unlock_bbs,
                 host.on_signal_end,
                 host.threads_of_its_own};
  return RunMain(CommandTail(arguments.dos_arguments), options, parts, outcome);
}

namespace {

// The run on the host's pieces, made here and torn down when it returns:
// the drives, the file system (watched for the progress line), the
// read-ahead and the run lock. Returns the exit status.
int RunOnHostPieces(int argc, char** argv, const CommandLineArguments& arguments, RunOutput& output,
                    RunNotes& notes, ReportFile* report_file, RunOutcome& outcome) {
  const LongOptions& options = arguments.options;
  HostPieces pieces;
  if (!MakeHostPieces(options, notes, &pieces)) {
    outcome.status = 1;
    outcome.completed = true;
    if (report_file != nullptr) report_file->Start(ShellWords(argc, argv), "");
    FinishRun();
    return 1;
  }
  pieces.host->KeepFilesRead(FilesReadInEveryDirectory(arguments));
  for (const std::string& note :
       DiscNameNotes(pieces.drives, MountTableForDiscNames(pieces.drives))) {
    notes.Note(note);
  }
  if (report_file != nullptr) {
    report_file->Start(ShellWords(argc, argv),
                       DiscOf(CommandTail(arguments.dos_arguments), pieces.drives));
  }
  // The progress line watches the run's calls on the disc.
  std::unique_ptr<WatchedFileSystem> watched;
  std::unique_ptr<ProgressLine> progress;
  if (ProgressLineWanted(options.quiet, output.has_screen())) {
    watched = std::make_unique<WatchedFileSystem>(*pieces.host);
    progress = std::make_unique<ProgressLine>(outcome.position, *watched);
    output.ShowProgress(
        [line = progress.get()](size_t columns) { return line->Line(MonotonicNs(), columns); });
    // Registered last, so it runs first: the line is gone before the notes
    // and the summary of the end.
    AtEndRun([] { ClearStatusLine(true, kExitWriteMs); });
  }
  // The painter goes on until the output ends, after the drives are closed
  // (a read-ahead thread may still be waiting on a slow disc): it stops
  // asking for the line before the line and what it watches are gone.
  struct EndProgressFirst {
    RunOutput& output;
    ~EndProgressFirst() { output.EndProgress(); }
  } end_progress_first{output};
  RunLock& lock = pieces.lock;
  RunHost host{
      watched ? static_cast<FileSystem&>(*watched) : *pieces.host,
      pieces.host->creations(),
      output.console(),
      output.screen(),
      notes,
      pieces.read_ahead.get(),
      [&lock](bool wait) { return lock.Acquire(".", wait); },
      pieces.host.get(),
      [&lock] { lock.Release(); },
      [&output](std::function<void(int)> action) { output.OnSignalEnd(std::move(action)); },
      true};
  outcome.status = RunOnHost(arguments, host, outcome);
  outcome.completed = true;
  FinishRun();
  return outcome.status;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  CommandLineArguments arguments;
  std::string problem;
  if (!SplitArguments(argc, argv, &arguments, &problem)) {
    Diagnose(problem);
    return 1;
  }
  const LongOptions& options = arguments.options;
  if (options.help) return WriteToStandardOutput(HelpText());
  if (options.version) return WriteToStandardOutput(VersionText());
  if (AsksForHelp(CommandTail(arguments.dos_arguments))) {
    return WriteToStandardOutput(HelpText());
  }
  if (AsksForAreaCommand(options)) return RunAreaCommand(arguments);

  // Opened before anything else is done: a report that cannot be written
  // is known before the run.
  std::unique_ptr<ReportFile> report_file;
  if (int16_t error = OpenReportFile(options, &report_file); error != 0) return error;
  // With the report on standard output, it carries the report alone: no
  // screen, and the console texts are dropped as with --quiet.
  const bool report_on_stdout = report_file && report_file->to_standard_output();

  RunOutcome outcome;
  // First, before any other thread: it decides how the signals are taken.
  RunOutput output(options.quiet || report_on_stdout);
  // A run ended by a signal says how far it came, whatever --quiet says:
  // it did not complete.
  output.OnSignalEnd([&outcome, dry_run = options.dry_run](int signal_number) {
    DiagnoseWithin(outcome.position.EndingNote(EndingSignalName(signal_number), dry_run),
                   kExitWriteMs);
  });

  RunNotes notes(options.quiet);
  SummarySettings summary_settings = SummarySettingsFor(options);
  // Registered after the output's own end: runs before it, so what it
  // writes waits for the screen to be given back. A run ended early reports
  // here too.
  AtEndRun([&] { WriteNotesAndSummary(outcome, summary_settings, notes); });
  if (report_file) EndReportFileWithRun(*report_file, options.dry_run, output, notes, outcome);

  return RunOnHostPieces(argc, argv, arguments, output, notes, report_file.get(), outcome);
}

}  // namespace vorn
