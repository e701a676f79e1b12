#pragma once

// The lines a list conversion reads, one at a time, each into the
// 480-character record FIL: the CD's list file (ImportFile), or a list made
// from the directory itself.

#include <cstddef>
#include <cstdint>

#include "datafiles/fields.h"

namespace vorn {

constexpr size_t kFilRecordSize = 480;
// FIL:IMPORT, the record's first part; FIL:IMPORT2 holds the rest.
constexpr size_t kImportFieldSize = 255;

class ListLines {
 public:
  virtual ~ListLines() = default;

  // True when no further line can be read.
  virtual bool AtEnd() = 0;
  // Fills FIL from the next line: 0, or a DOS error number.
  virtual int16_t ReadNext() = 0;
  // FIL, all 480 characters.
  virtual const FixedText<kFilRecordSize>& FIL() const = 0;
  // How many columns of FIL the last line filled; the record is blank after them.
  virtual size_t stored_length() const = 0;
  // The medium failed while the lines were read: the rest of them is lost.
  virtual bool read_failed() const = 0;
  // Whether the last line was longer than FIL and lost its rest.
  virtual bool line_cut() const { return false; }
};

}  // namespace vorn
