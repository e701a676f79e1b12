#include "ui/open_file_checked.h"

#include "platform/dos_error.h"
#include "ui/end_run.h"
#include "ui/show_message.h"

namespace vorn {
namespace {

constexpr std::string_view kLineEnd = "\n\r";

void CutToReport(std::string& report) {
  if (report.size() > kReportSize) report.resize(kReportSize);
}

}  // namespace

std::string FileErrorReport(std::string_view cause, const FileErrorState& errors) {
  std::string report = "Cause: ";
  report.append(cause).append(kLineEnd);
  CutToReport(report);
  if (!TrimTrailingBlanks(errors.ErrorFile).empty()) {
    report.resize(TrimTrailingBlanks(report).size());
    report.append("File : ").append(errors.ErrorFile).append(kLineEnd);
    CutToReport(report);
  }
  report.resize(TrimTrailingBlanks(report).size());
  report.append("Error: ")
      .append(std::to_string(errors.ErrorNumber))
      .append(" - ")
      .append(errors.ErrorText.view())
      .append(kLineEnd);
  CutToReport(report);
  return report;
}

bool ReportFileError(std::string_view cause, const FileErrorState& errors, Screen& screen) {
  if (errors.ErrorNumber == kDosOk) return false;
  if (screen.HaltWindow(FileErrorReport(cause, errors)) == HaltChoice::kHalt) {
    EndRun(errors.ErrorNumber);
  }
  return true;
}

void OpenFileChecked(DeclaredFile& file, DataFiles& data, Screen& screen) {
  FileErrorState& errors = data.errors;
  file.Open();
  if (errors.ErrorNumber == kDosOk || errors.ErrorNumber == kDosFileAlreadyOpen) return;

  if (errors.ErrorNumber == kDosFileNotFound) {
    if (file.Create() != kDosOk) {
      MessageLines& lines = data.message_lines;
      lines.Line1.Assign("The creation of " + file.Name());
      lines.Line2.Assign("failed.  The error received was:");
      lines.Line3.Assign(std::to_string(errors.ErrorNumber) + " - " +
                         std::string(errors.ErrorText.view()));
      ShowMessage(lines, screen);
    }
    if (file.Open() == kDosOk) return;
    EndRun(errors.ErrorNumber);
  }

  ReportFileError(file.Name() + " File could not be opened", errors, screen);
  EndRun(errors.ErrorNumber);
}

}  // namespace vorn
