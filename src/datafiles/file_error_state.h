#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/fields.h"

namespace vorn {

// The last file failure reported. File operations return their DOS error
// number and post nothing; the code that reports a failure (the guarded
// open, the halt report) posts it here from the returned number.
struct FileErrorState {
  int16_t ErrorNumber = 0;  // 0 until a failure is posted
  FixedText<80> ErrorText;  // the number's text, blank-filled
  std::string ErrorFile;    // declared name of the file concerned, or empty

  // Posts `number` with its text for the file declared as `file`.
  void Post(int16_t number, std::string_view file);
};

// The text of a DOS error number: 2 "File Not Found", 3 "Path Not Found",
// 4 "Too Many Open Files", 5 "Access Denied", 8 "Insufficient Memory",
// 32 "File Is Already Locked", 33 "Record Not Available", 37 "File Not Open",
// 52 "File Already Open", 54 "No Create Attribute"; empty for any other.
std::string_view DosErrorText(int16_t number);
// The number and its text as a note gives them: "2 - File Not Found".
std::string DosErrorReason(int16_t number);

}  // namespace vorn
