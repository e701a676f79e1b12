/*
 * Gives DOS error numbers their texts and records the last failure with them. A number without a
 * text yields an empty view, which Post turns into 80 blanks and DosErrorReason into a number with
 * nothing after the dash.
 */
#include "datafiles/file_error_state.h"

#include "platform/dos/dos_error.h"

namespace vorn {

void FileErrorState::Post(int16_t number, std::string_view file) {
  ErrorNumber = number;
  ErrorText.Assign(DosErrorText(number));
  ErrorFile.assign(file);
}

// The views returned point at string literals, so they stay valid for the whole run.
std::string_view DosErrorText(int16_t number) {
  switch (number) {
    case kDosFileNotFound:
      return "File Not Found";
    case kDosPathNotFound:
      return "Path Not Found";
    case kDosTooManyOpenFiles:
      return "Too Many Open Files";
    case kDosAccessDenied:
      return "Access Denied";
    case kDosInsufficientMemory:
      return "Insufficient Memory";
    case kDosFileLocked:
      return "File Is Already Locked";
    case kDosRecordNotAvailable:
      return "Record Not Available";
    case kDosFileNotOpen:
      return "File Not Open";
    case kDosFileAlreadyOpen:
      return "File Already Open";
    case kDosNoCreateAttribute:
      return "No Create Attribute";
    default:
      return {};
  }
}

std::string DosErrorReason(int16_t number) {
  return std::to_string(number) + " - " + std::string(DosErrorText(number));
}

}  // namespace vorn
