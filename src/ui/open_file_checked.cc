/*
 * Opens a declared file and turns a failure into posted error state, a window and an exit status.
 * OpenFileChecked relies on OpenFileOrReport, which answers a missing file with a creation and a
 * second open, and hands other failures to ReportFileError. The error is posted before any window
 * text is built, because both windows read the number and text back from the shared
 * FileErrorState.
 */
#include "ui/open_file_checked.h"

#include "platform/dos/dos_error.h"
#include "platform/host_files/host_error.h"
#include "ui/end_run.h"
#include "ui/show_message.h"

namespace vorn {
namespace {

// The halt window's report ends its lines the other way round: LF, then CR.
constexpr std::string_view kLfCr = "\n\r";

void CutToReport(std::string& report) {
  if (report.size() > kReportSize) report.resize(kReportSize);
}

}  // namespace

std::string FileErrorReport(std::string_view cause, const FileErrorState& errors) {
  std::string report = "Cause: ";
  report.append(cause).append(kLfCr);
  CutToReport(report);
  if (!TrimTrailingBlanks(errors.ErrorFile).empty()) {
    // The line end just added stops this trim, so it shortens the report only when the cut at 198
    // took that line end and left blanks last.
    report.resize(TrimTrailingBlanks(report).size());
    report.append("File : ").append(errors.ErrorFile).append(kLfCr);
    CutToReport(report);
  }
  report.resize(TrimTrailingBlanks(report).size());
  report.append("Error: ")
      .append(std::to_string(errors.ErrorNumber))
      .append(" - ")
      .append(errors.ErrorText.view())
      .append(kLfCr);
  CutToReport(report);
  return report;
}

bool ReportFileError(std::string_view cause, int16_t number, const DeclaredFile& file,
                     FileErrorState& errors, Screen& screen) {
  if (number == kDosOk) return false;
  errors.Post(number, file.Name());
  screen.HaltWindow(FileErrorReport(cause, errors));
  return true;
}

int16_t OpenFileOrReport(DeclaredFile& file, DataFiles& data, Screen& screen, Notes* notes) {
  FileErrorState& errors = data.errors;
  // The window keeps the DOS number and text; the note says what the host said.
  auto note_reason = [&](std::string_view failed) {
    if (notes == nullptr || file.HostError() == 0) return;
    notes->Note(std::string(TrimTrailingBlanks(file.Name())) + " could not be " +
                std::string(failed) + ": " + HostReason(file.HostError()));
  };
  int16_t error = file.Open();
  if (error == kDosOk || error == kDosFileAlreadyOpen) return kDosOk;

  if (error == kDosFileNotFound) {
    if (int16_t refused = file.Create(); refused != kDosOk) {
      note_reason("created");
      errors.Post(refused, file.Name());
      MessageLines& lines = data.message_lines;
      lines.Line1.Assign("The creation of " + file.Name());
      lines.Line2.Assign("failed.  The error received was:");
      lines.Line3.Assign(std::to_string(errors.ErrorNumber) + " - " +
                         std::string(errors.ErrorText.view()));
      ShowMessage(lines, screen);
    }
    // Tried even after a refused creation, and its number replaces the creation's: when the
    // creation gives 5 and this open 2, the window has shown 5 but the caller gets 2.
    error = file.Open();
    if (error == kDosOk) return kDosOk;
    errors.Post(error, file.Name());
    return error;
  }

  note_reason("opened");
  ReportFileError(file.Name() + " File could not be opened", error, file, errors, screen);
  return error;
}

void OpenFileChecked(DeclaredFile& file, DataFiles& data, Screen& screen, Notes* notes) {
  if (int16_t status = OpenFileOrReport(file, data, screen, notes); status != kDosOk) {
    // Runs the registered end actions and never returns, so a caller can use the file right after
    // OpenFileChecked.
    EndRun(status);
  }
}

}  // namespace vorn
