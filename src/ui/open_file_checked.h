#pragma once

#include <string>
#include <string_view>

#include "datafiles/data_files.h"
#include "datafiles/declared_file.h"
#include "ui/screen.h"

namespace vorn {

constexpr size_t kReportSize = 198;

// Opens a file the program writes (read/write, deny-write) and returns only
// when it is open. A missing file is created where its declaration allows;
// a failed creation is shown in the message window. Every failure that
// cannot be overcome ends the run with the DOS error number as exit status:
// the second open's number after a failed creation, and after the halt
// window the number of the failed open.
void OpenFileChecked(DeclaredFile& file, DataFiles& data, Screen& screen);

// The text the halt window shows for the posted error: "Cause: ", the cause;
// "File : " and the file's declared name (when there is one); "Error: ", the
// number, " - " and its text; each line ended by LF CR, the whole cut at 198.
std::string FileErrorReport(std::string_view cause, const FileErrorState& errors);

// Shows the report of the posted error in the halt window. False when no
// error is posted. Halt ends the run with the error number as exit status;
// Continue returns true.
bool ReportFileError(std::string_view cause, const FileErrorState& errors, Screen& screen);

}  // namespace vorn
