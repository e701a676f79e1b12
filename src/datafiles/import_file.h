#pragma once

// The CD's list file, read as text lines into the 480-character record FIL
// (FIL:IMPORT positions 1-255, FIL:IMPORT2 positions 256-480).
//
// Reading rules: CR LF ends a line, and so does LF alone, as a list written
// on Unix has them (a lone CR is an ordinary character); TAB stores blanks up to the next column
// that is a multiple of 8; ^Z ends the line it is in, and a ^Z where a line would begin ends the
// data; a line longer than 480 characters keeps its first 480 and the rest of it is skipped up to
// and including the next LF or ^Z; the last line may lack its CR LF.

#include <memory>
#include <string>

#include "datafiles/fields.h"
#include "datafiles/list_lines.h"
#include "datafiles/text_file.h"
#include "datafiles/text_file_name.h"
#include "platform/dos/file_system.h"

namespace vorn {

class ImportFile : public ListLines, private TextFile {
 public:
  ImportFile(FileSystem& fs, const TextFileName& name) : TextFile(fs, name) {}

  // Opens the file named by TextFileName for reading (CDs are read-only
  // media). A cut name is not opened: that is 3 "Path Not Found". The data
  // is what the file holds at the open; bytes added later are not read.
  // Every operation returns 0 or its DOS error number (37 when not open).
  int16_t Open();
  int16_t Close();
  // The next read returns the first line; a failed seek ends the data (5).
  int16_t Start();
  // True when no further line can be read: the data has ended (end of file,
  // or a ^Z where a line would begin), or a read has failed.
  bool AtEnd() override;
  // Fills FIL from the next line. A failed read of the medium is
  // 5 "Access Denied": it sets read_failed() and ends the data. Past the
  // data: 33 "Record Not Available".
  int16_t ReadNext() override;

  // FIL, all 480 characters.
  const FixedText<kFilRecordSize>& FIL() const override { return fil_; }
  std::string_view IMPORT() const { return fil_.view().substr(0, kImportFieldSize); }
  std::string_view IMPORT2() const { return fil_.view().substr(kImportFieldSize); }
  bool read_failed() const override { return read_failed_; }
  // The host's errno for the failed read, 0 when it did not say.
  int read_error() const { return read_error_; }
  // How many columns of FIL the last line filled; the record is blank after them.
  size_t stored_length() const override { return stored_; }
  // Whether the last line was longer than FIL and lost its rest.
  bool line_cut() const override { return line_cut_; }

 private:
  // The file is read in large blocks, so a run over a million lines makes few
  // calls to the host.
  static constexpr size_t kReadBufferSize = 64 * 1024;

  // True when a byte is at buffer_[pos_], reading the next block if needed.
  bool Available() { return pos_ < len_ || Fill(); }
  bool Fill();
  // Stores the line's characters in FIL; true when the line's end was
  // consumed, false when the record filled up first.
  bool StoreLine();
  // Consumes the rest of an over-long line and its end.
  // Skips to the end of the line; whether anything but its end was skipped.
  bool SkipRest();
  void RestartReading();

  FixedText<kFilRecordSize> fil_;
  bool read_failed_ = false;
  bool line_cut_ = false;
  int read_error_ = 0;
  size_t stored_ = 0;
  size_t pos_ = 0;     // next byte in buffer_
  size_t len_ = 0;     // bytes held in buffer_
  uint64_t size_ = 0;  // the file's length when it was opened
  uint64_t left_ = 0;  // bytes of it not read into buffer_ yet
};

}  // namespace vorn
