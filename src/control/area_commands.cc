/*
 * Runs --areas and --check-areas on the host's drives. RunAreaCommand first refuses option mixes
 * that make no sense, then works out the drive mappings, puts a dry-run layer over the host file
 * system and hands that to the listing or the check. The listing goes to standard output or to a
 * report file, while findings and errors go to the program's notes. The status that comes back is
 * the exit status of the program.
 */
#include "control/area_commands.h"

#include <map>
#include <memory>
#include <string>

#include "control/area_check.h"
#include "control/area_listing.h"
#include "control/run_drives.h"
#include "platform/dos/dry_run_file_system.h"
#include "platform/drives/host_file_system.h"
#include "platform/host_files/host_error.h"
#include "platform/host_files/line_file.h"
#include "platform/host_files/output_stream.h"
#include "platform/host_process/environment.h"
#include "platform/host_process/terminal.h"
#include "platform/paths/drive_map.h"
#include "ui/diagnostics.h"

namespace vorn {
namespace {

// What stops the command before it reads anything; empty when nothing does.
std::string Refusal(const CommandLineArguments& arguments) {
  const LongOptions& options = arguments.options;
  const std::string command = options.areas ? "--areas" : "--check-areas";
  // Tested before the others because `command` names just one of the two options.
  if (options.areas && options.check_areas) return "--areas and --check-areas go one at a time";
  if (options.undo) return command + " and --undo go one at a time";
  if (options.check_areas && !options.report.empty()) {
    return "--check-areas writes nothing: it takes no --report (its findings go to standard error)";
  }
  // The first DOS argument is quoted in the message as an example of what is not taken.
  if (!arguments.dos_arguments.empty()) {
    return command + " takes no switches (" + arguments.dos_arguments.front() +
           "): it reads FILECFG.PRO in the current directory";
  }
  return "";
}

bool LocaleWantsUtf8() {
  // The three variables that decide the character type under POSIX, handed over in their order of
  // precedence.
  const std::string all = EnvironmentValue("LC_ALL");
  const std::string ctype = EnvironmentValue("LC_CTYPE");
  const std::string lang = EnvironmentValue("LANG");
  return LocaleIsUtf8(all.c_str(), ctype.c_str(), lang.c_str());
}

int ListOnHost(FileSystem& fs, const LongOptions& options, Notes& notes) {
  if (options.report.empty()) {
    OutputStream out(1, 0);
    const int status = ListAreas(
        fs, false, LocaleWantsUtf8(),
        [&out](std::string_view line) {
          // ListAreas passes lines without their end, so it is added here. Returning false once
          // the stream has failed makes ListAreas stop at that line.
          out.Write(line);
          out.Write("\n");
          return !out.failed();
        },
        notes);
    // Flushed before failed() is asked, so that an error that shows only when the last bytes go
    // out still counts.
    out.Flush();
    if (out.failed()) {
      notes.Note("writing to standard output failed: the list of areas is not whole");
      // Keeps a status that already tells of trouble; a listing that went well but could not be
      // written out becomes 1.
      return status == 0 ? 1 : status;
    }
    return status;
  }
  std::unique_ptr<LineFile> file;
  int host_error = 0;
  if (int16_t error = LineFile::Open(options.report, &file, &host_error); error != kDosOk) {
    notes.Note("the report " + options.report + " cannot be opened (" + HostReason(host_error) +
               ")");
    // The note gives the host's reason, the exit status is the DOS error.
    return error;
  }
  const int status = ListAreas(
      fs, true, false, [&file](std::string_view line) { return file->Append(line); }, notes);
  if (file->failed()) {
    notes.Note("writing the report " + options.report + " failed (" +
               HostReason(file->host_error()) + "): it is not whole");
  }
  return status;
}

}  // namespace

// Also true when both are given, so that RunAreaCommand gets to refuse the pair.
bool AsksForAreaCommand(const LongOptions& options) { return options.areas || options.check_areas; }

int RunAreaCommand(const CommandLineArguments& arguments) {
  const LongOptions& options = arguments.options;
  Notes& notes = ProgramNotes();
  if (std::string refusal = Refusal(arguments); !refusal.empty()) {
    notes.Note(refusal);
    return 1;
  }
  std::map<char, std::string> drives;
  if (!RunDrives(options.dosbox_conf, options.dosbox_conf_default, notes, &drives)) return 1;
  // Declared before the dry-run layer built on it, so it outlives that layer.
  HostFileSystem host(drives, DriveMap::WorkingDirectory(),
                      [&notes](std::string_view line) { notes.Note(line); });
  // Nothing the file holds can make either command write.
  DryRunFileSystem fs(host);
  // The quiet option reaches the check alone; a listing is written either way.
  if (options.areas) return ListOnHost(fs, options, notes);
  return CheckAreas(fs, options.quiet, notes);
}

}  // namespace vorn
