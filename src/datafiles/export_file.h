#pragma once

// The BBS list file of an area, written as text lines from the 80-character
// record EXP:FIELD1: trailing blanks removed (blanks only, not TAB or NUL),
// then CR LF. The first append after an open goes to the end of the file's
// data: a run of ^Z bytes at the end of an existing file is overwritten and
// dropped. When the data left then does not end in CR LF, a CR LF goes
// first, so the first new line starts a line of its own. Nothing is written
// at close.

#include <memory>
#include <string>

#include "datafiles/declared_file.h"
#include "datafiles/fields.h"
#include "datafiles/list_line_columns.h"
#include "datafiles/text_file.h"
#include "datafiles/text_file_name.h"
#include "platform/dos/crc32.h"
#include "platform/dos/file_system.h"

namespace vorn {

constexpr size_t kExpRecordSize = ListLineColumns::kWidth;

class ExportFile : public DeclaredFile, private TextFile {
 public:
  ExportFile(FileSystem& fs, const TextFileName& name) : TextFile(fs, name) {}
  // An open file gets its pending lines written.
  ~ExportFile() override;

  // Opens the file named by TextFileName for reading and writing with
  // deny-write sharing. A cut name is not opened: that is 3 "Path Not Found".
  int16_t Open() override;
  // Creates the file empty under TextFileName (a cut name is 3, any other
  // failure 5 "Access Denied") and leaves it closed.
  int16_t Create() override;
  // Makes the file under TextFileName where none of that name is there
  // (FileSystem::CreateNew), for the Open that follows to take: kDosOk.
  // Any other answer leaves what is there to Open and Create as before.
  int16_t CreateNew();
  // Writes the lines still buffered and closes; a failed write is 5, and no
  // partial line stays (a failed write leaves the file as it was).
  int16_t Close() override;
  // All 65 characters of TextFileName, trailing blanks included.
  std::string Name() const override;
  int HostError() const override { return host_error_; }

  // Appends EXP:FIELD1 as one line. Lines are buffered; a failed write is
  // 5 "Access Denied", returned here or by Close. After a failed write
  // the file keeps the lines written before it and takes no more until it is
  // opened again, so it never has a gap in the middle.
  int16_t AppendLine();
  // Writes the lines still buffered, keeping the file open; 5 when that fails.
  int16_t WritePending();
  // Takes back every line this open appended and closes: a run that ends on
  // a failed write leaves the list as it found it, not half written. Only a
  // trailing run of ^Z bytes, dropped by the first write, stays dropped.
  void Abandon();
  // Whether the open file held data of its own (lines of an earlier run)
  // before this open's first append.
  bool HeldData() const { return held_data_; }
  // Where the data ends now (the lines written so far included), and the
  // CRC-32 of the bytes this open wrote from the old data end on: what the
  // run journal keeps of the area's list.
  uint64_t data_end() const { return data_end_; }
  uint32_t appended_crc() const { return appended_.value(); }

  FixedText<kExpRecordSize> FIELD1;

 private:
  // Lines are collected and written in large blocks, so a run over a million
  // lines makes few calls to the host.
  static constexpr size_t kWriteBufferSize = 64 * 1024;

  // Where the file's data ends: before the run of ^Z bytes that may end it.
  int16_t FindDataEnd();
  // Writes the pending lines at the data end.
  int16_t Flush();
  // Drops the pending lines and takes no more: 5.
  int16_t FailWrite();

  size_t pending_size_ = 0;
  uint64_t data_end_ = 0;
  // The ^Z run behind data_end_ is cut off with the first write.
  bool drop_run_ = false;
  bool write_failed_ = false;
  bool held_data_ = false;
  // Whether the data before data_end_ ends a line (or is empty).
  bool ends_line_ = true;
  uint64_t data_end_at_open_ = 0;
  Crc32 appended_;
};

}  // namespace vorn
