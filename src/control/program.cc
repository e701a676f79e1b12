#include "control/program.h"

#include <map>
#include <memory>
#include <string>

#include "control/help_text.h"
#include "control/long_options.h"
#include "control/run_drives.h"
#include "control/run_main.h"
#include "control/run_report.h"
#include "control/switches.h"
#include "datafiles/data_files.h"
#include "import/process_directory.h"
#include "platform/directory_search.h"
#include "platform/drive_map.h"
#include "platform/dry_run_file_system.h"
#include "platform/host_file_system.h"
#include "platform/output_stream.h"
#include "platform/read_ahead.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/run_output.h"

namespace vorn {
namespace {

constexpr size_t kReadAheadThreads = 8;

int WriteToStandardOutput(const std::string& text) {
  OutputStream out(1, 0);
  out.Write(text);
  out.Flush();
  return out.failed() ? 1 : 0;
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

  // First, before any other thread: it decides how the signals are taken.
  RunOutput output(options.quiet);

  RunNotes notes(options.quiet);
  RunReport report;
  ReportSettings report_settings;
  report_settings.quiet = options.quiet;
  report_settings.dry_run = options.dry_run;
  report_settings.error_is_terminal = StandardErrorIsTerminal();
  // Registered after the output's own end: runs before it, so what it
  // writes waits for the screen to be given back. A run ended early reports
  // here too.
  AtEndRun([&] { WriteRunReport(report, report_settings, notes); });

  std::map<char, std::string> drives;
  if (!RunDrives(options.dosbox_conf, notes, &drives)) {
    FinishRun();
    return 1;
  }
  HostFileSystem host(drives, DriveMap::WorkingDirectory(),
                      [&notes](std::string_view line) { notes.Note(line); });
  // A dry run sees the files as they are and keeps none of its writes.
  std::unique_ptr<DryRunFileSystem> dry;
  if (options.dry_run) dry = std::make_unique<DryRunFileSystem>(host);
  FileSystem& fs = dry ? static_cast<FileSystem&>(*dry) : host;

  // The run's pieces: the declared files, one search for the tree and for
  // the listed files alike (the listing read for a directory's lookups
  // serves the scan below it, so each directory is read once), and the
  // processing of one directory that works with them.
  DataFiles data(fs);
  DirectorySearch search(fs);
  AreaImport import(data, search, output.console(), output.screen(), notes);
  // Its workers read through file systems of their own, and say nothing:
  // the run takes only what they read without a word, and meets every
  // failure itself.
  ReadAhead read_ahead(
      [&drives]() -> ReadAhead::Fetch {
        auto worker =
            std::make_shared<HostFileSystem>(drives, DriveMap::WorkingDirectory(), nullptr);
        return [worker](std::string_view dir, std::string_view list_name, FetchedDirectory* out) {
          worker->Fetch(dir, list_name, out);
        };
      },
      options.no_read_ahead ? 0 : kReadAheadThreads, ReadAhead::StartOnThisHost());
  host.UseReadAhead(&read_ahead);
  PrepareScreen(output.screen());
  RunSettings settings;
  settings.dry_run = options.dry_run;
  settings.skip_imported = options.skip_imported;
  settings.wait = options.wait;
  RunParts parts{fs, data, search, import, output.console(), output.screen(), notes, &read_ahead};
  report.status = RunMain(CommandTail(arguments.dos_arguments), settings, parts, report);
  report.completed = true;
  FinishRun();
  return report.status;
}

}  // namespace vorn
