#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "datafiles/file_error_state.h"
#include "datafiles/text_file_name.h"
#include "platform/file_system.h"

namespace vorn {

// What the two text files share: they take their name from TextFileName at
// the moment they are opened, and move their lines through a block buffer.
class TextFile {
 protected:
  TextFile(FileSystem& fs, FileErrorState& errors, const TextFileName& name)
      : fs_(fs), errors_(errors), name_(name) {}

  // Resets the error state; false, with the error posted, while the file is
  // open (52) and for a cut name (3), which could name another file.
  bool CanTakeName();
  // Opens the file TextFileName names: refused as CanTakeName says, and with
  // 8 when there is no memory for the buffer. Posts and returns the error.
  int16_t OpenNamed(OpenMode mode, size_t buffer_size);
  // Resets the error state; posts 37 and gives false when the file is not open.
  bool CheckOpen();

  FileSystem& fs_;
  FileErrorState& errors_;
  const TextFileName& name_;
  std::string declared_name_;  // the name at the open, for later errors
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace vorn
