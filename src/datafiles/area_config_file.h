#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>

#include "datafiles/declared_file.h"
#include "datafiles/file_area_record.h"
#include "platform/dos/file_system.h"
#include "platform/host_process/delayed_work.h"

namespace vorn {

// FILECFG.PRO in the current directory: FileAreaRecords back to back, no
// header. Declared without permission to create it.
//
// Open takes its lock (the BBS's files' locks: platform/drives). A run
// that holds it between records (HoldBetweenRecords) appends the records
// of the coming areas through that one open, and lets it go after so many
// records, and, with a timer, once it has been held `kHeldAtMost`, however
// long an area takes: the BBS is never kept out of it for longer.
class AreaConfigFile : public DeclaredFile {
 public:
  static constexpr std::string_view kName = "FILECFG.PRO";
  static constexpr std::chrono::milliseconds kHeldAtMost{50};

  explicit AreaConfigFile(FileSystem& fs) : fs_(fs) {}
  ~AreaConfigFile() override;

  // Held between records, kDosOk at once.
  int16_t Open() override;
  // Always refused with 54 "No Create Attribute".
  int16_t Create() override;
  // Closes it now. A failed close is a failed write (the records may not be
  // there): so is one of an earlier let-go, told here if no Append told it.
  int16_t Close() override;
  std::string Name() const override { return std::string(kName); }
  int HostError() const override { return host_error_; }

  // Writes the record's 266 bytes at the end of the file in one write. A
  // failed write is 5 "Access Denied" and leaves the file as it was, so no
  // partial record is left. A let-go's failed close since the last call is
  // told here, as this write's failure, and nothing is written.
  int16_t Append(const FileAreaRecord& record);
  // After a record: closes the file, or keeps it for the next records when
  // it is held between them; as Close, the error of a close.
  int16_t Release();

  // From now on the file stays open after a record, for at most `records`
  // records; with `timer`, let go on a thread of its own once held
  // kHeldAtMost (a host's: a file in memory is not closed from another
  // thread).
  void HoldBetweenRecords(size_t records, bool timer);

 private:
  // Under lock_.
  int16_t OpenHeld();
  int16_t CloseHeld();
  void LetGoOnTimer();

  FileSystem& fs_;
  std::mutex lock_;  // file_ against the timer's let-go
  std::unique_ptr<File> file_;
  int host_error_ = 0;
  size_t hold_records_ = 0;   // 0: closed after each record
  size_t held_records_ = 0;   // appended through this open
  bool opened_ = false;       // and not closed by Close: the timer's let-go
                              // is taken again by the next Append
  int16_t let_go_error_ = 0;  // of a close the timer made, not told yet
  // Declared last, so destroyed first: no let-go after the file is gone.
  std::unique_ptr<DelayedWork> timer_;
};

}  // namespace vorn
