#pragma once

#include <string>
#include <string_view>

#include "datafiles/data_files.h"
#include "datafiles/declared_file.h"
#include "platform/dos/notes.h"
#include "ui/screen.h"

namespace vorn {

constexpr size_t kReportSize = 198;

// Opens a file the program writes (read/write, deny-write). A missing file
// is created where its declaration allows; a failed creation is shown in the
// message window, and any other failure in the halt window. Each failure is
// posted to data.errors (number, text, the file's declared name) from the
// number the operation returned. Returns 0 when the file is open, otherwise
// the exit status the run ends with: the second open's number after a failed
// creation, and after the halt window the number of the failed open.
// With `notes`, a failure the host gave a reason for is also told there,
// with that reason.
int16_t OpenFileOrReport(DeclaredFile& file, DataFiles& data, Screen& screen,
                         Notes* notes = nullptr);

// The same, returning only when the file is open: every failure ends the run
// (EndRun) with the status above.
void OpenFileChecked(DeclaredFile& file, DataFiles& data, Screen& screen, Notes* notes = nullptr);

// The text the halt window shows for the posted error: "Cause: ", the cause;
// "File : " and the file's declared name (when there is one); "Error: ", the
// number, " - " and its text; each line ended by LF CR, the whole cut at 198.
std::string FileErrorReport(std::string_view cause, const FileErrorState& errors);

// Posts `number`, its text and the file's declared name to `errors`, and
// shows the report in the halt window. False, with nothing posted, when
// `number` is 0. Halt and Continue alike end the run, with the number as exit
// status: that is left to the caller, so true is returned for either.
bool ReportFileError(std::string_view cause, int16_t number, const DeclaredFile& file,
                     FileErrorState& errors, Screen& screen);

}  // namespace vorn
