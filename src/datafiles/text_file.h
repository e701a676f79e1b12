#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "datafiles/text_file_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

// The DOS end-of-data mark in text files.
constexpr char kCtrlZ = '\x1a';

// What the two text files share: they take their name from TextFileName at
// the moment they are opened, and move their lines through a block buffer.
// Their operations return a DOS error number and post nothing: the caller
// that reports a failure posts it.
class TextFile {
 protected:
  TextFile(FileSystem& fs, const TextFileName& name) : fs_(fs), name_(name) {}

  // 0, or the refusal: 52 while the file is open, 3 for a cut name (which
  // could name another file).
  int16_t CanTakeName() const;
  // Opens the file TextFileName names: refused as CanTakeName says, and with
  // 8 when there is no memory for the buffer.
  int16_t OpenNamed(OpenMode mode, size_t buffer_size);

  FileSystem& fs_;
  const TextFileName& name_;
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  // The host's errno behind the last failed open or create of the file.
  int host_error_ = 0;
};

}  // namespace vorn
