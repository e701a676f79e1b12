#include "import/process_directory.h"

#include <string>

#include "import/convert_file_list.h"
#include "platform/dos_error.h"
#include "platform/dos_name.h"
#include "ui/diagnostics.h"
#include "ui/end_run.h"
#include "ui/open_file_checked.h"

namespace vorn {
namespace {

constexpr std::string_view kClearFilename =
    "                                               \r";  // 47 blanks

// A write to an output file failed (a full disk, an I/O error): reported like
// a failed open, and the run ends with the error as its status.
[[noreturn]] void EndOnWriteFailure(DeclaredFile& file, RunContext& context) {
  ReportFileError(file.Name() + " File could not be written", context.data.errors, context.screen);
  EndRun(context.data.errors.ErrorNumber);
}

}  // namespace

void ProcessDirectory(const RunState& state, RunContext& context) {
  DataFiles& data = context.data;
  std::string& text = context.work.text;

  text.assign("Processing Directory: ").append(state.CurrentPath.value()).push_back('\r');
  ConsoleWrite(context.console, text);

  std::string_view path = TrimTrailingBlanks(state.CurrentPath.value());
  std::string cd_list(path);
  cd_list.append(state.CdListName.value());
  data.text_file_name.Assign(cd_list);
  if (data.text_file_name.cut()) {
    Diagnose("directory " + std::string(path) + " is left out: the name of its list file " +
             cd_list + " is longer than 65 characters");
    return;
  }
  if (data.import_file.Open() != kDosOk) return;

  context.work.EntrySeen = false;
  text.assign("AREA: ").append(state.DirName.view()).append("\r\n");
  ConsoleWrite(context.console, text);

  std::string list_file(state.ListFileBase.Trimmed());
  list_file.append(".BBS");
  if (list_file.size() > TextFileName::kSize) {
    Diagnose("the list file name " + list_file +
             " is longer than 65 characters: give /N a shorter prefix");
    EndRun(1);
  }
  // DOS would cut a longer name to 8.3, and two areas would share one list.
  std::string_view list_name =
      std::string_view(list_file).substr(list_file.find_last_of("\\/:") + 1);
  if (!IsValidShortName(list_name)) {
    Diagnose("the list file name " + list_file +
             " is not a DOS 8.3 name: give /N a shorter name part");
    EndRun(1);
  }

  OpenFileChecked(data.area_config_file, data, context.screen);
  FileAreaRecord& record = data.area_record;
  record.AssignArea(state.DirName.Trimmed(), list_file, path, state.AccessLevel, state.GroupNumber);
  if (data.area_config_file.Append(record) != kDosOk) {
    EndOnWriteFailure(data.area_config_file, context);
  }
  data.area_config_file.Close();

  data.text_file_name.Assign(list_file);
  OpenFileChecked(data.export_file, data, context.screen);

  data.import_file.Start();
  if (ConvertFileList(state, context) != kDosOk) EndOnWriteFailure(data.export_file, context);
  if (data.import_file.read_failed()) {
    Diagnose("reading " + cd_list + " failed: the rest of its list is left out");
    context.list_read_failed = true;
  }

  ConsoleWrite(context.console, kClearFilename);
  data.import_file.Close();
  if (data.export_file.Close() != kDosOk) EndOnWriteFailure(data.export_file, context);
}

}  // namespace vorn
